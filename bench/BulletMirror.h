// A bare Bullet world that shadows the runtime's physics world, for measuring what the runtime costs over
// the physics it needs: every frame it takes over the runtime's objects (shapes, poses, velocities, sleep
// states, layer filters and pairing rules), then does the same work with Bullet alone: the same steps and
// the same queries the gameplay asked in that frame, overlaps answered both by AABB walk and shape test
// (the fair floor) and by contactTest (the earlier, slower figure).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "BulletOverlap.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/Proxies.h"
#include "engine/runtime/FrameTiming.h"

namespace GameBench {

// Keeps one clone per source object in a private Bullet world, in a map keyed by the source
// object's address. Follow comes first in a frame: it adds, refreshes and drops clones and lists
// the static and kinematic ones that moved. Frame then refreshes the boxes of that list, replays
// the queries and steps the world. What the steps change in a clone's pose and velocity is
// overwritten by the next Follow, so the two worlds don't drift apart. Pairing depends on the Role
// that each clone carries in its user pointer.
class BulletMirror {
public:
    BulletMirror() {
        // Bullet now skips inactive objects when it refreshes bounding boxes in a step, so a
        // static object that moves keeps its old box until Frame updates it by hand.
        _world.setForceUpdateAllAabbs(false);
        _world.getPairCache()->setOverlapFilterCallback(&_filter);
    }
    ~BulletMirror() {
        // The entries are destroyed before the world, whose own destructor still visits the
        // objects registered with it. They must leave the world first.
        for (auto& [source, entry] : _entries) Remove(entry);
    }
    // The world holds raw pointers to this object's members and clones, so a copy would point into
    // the original.
    BulletMirror(const BulletMirror&) = delete;
    BulletMirror& operator=(const BulletMirror&) = delete;

    // Takes over the source world's objects as they are now (not timed: it stands for the runtime's own
    // state at the start of the next step). Objects that came and went since the last call follow too.
    void Follow(btDiscreteDynamicsWorld& source) {
        _world.setGravity(source.getGravity());
        // Each source object found below stamps its entry with this number. In pass 5, an entry
        // still marked 4 has lost its source object and is dropped at the end.
        ++_generation;
        // Clearing comes before entries are erased, so the list holds no pointer to a destroyed
        // clone.
        _movedStatics.clear();
        const auto& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* from = objects[i];
            auto it = _entries.find(from);
            // Update copies just the state of motion. A different shape or different flags need a
            // new clone, and the old one leaves the world before it is freed.
            if (it != _entries.end() && !it->second.SameSource(*from)) {
                Remove(it->second);
                _entries.erase(it);
                it = _entries.end();
            }
            if (it == _entries.end()) it = _entries.emplace(from, Clone(*from)).first;
            it->second.generation = _generation;
            // New clones pass through here as well, since Clone leaves out velocities and the
            // sleep timer.
            Update(it->second, *from);
        }
        for (auto it = _entries.begin(); it != _entries.end();)
            if (it->second.generation != _generation) {
                Remove(it->second);
                it = _entries.erase(it);
            } else {
                ++it;
            }
    }

    // Thread CPU time of the bare side's work in a frame, by part.
    struct FrameTimes {
        double queries = 0;         // the frame's queries, overlaps by AABB walk and shape test
        double contactQueries = 0;  // the same queries, overlaps by contactTest (the old figure)
        // Seconds, like the other two. Frame adds to all three, so one object can gather the times
        // of many frames.
        double steps = 0;
    };

    // The work of one runtime frame: the frame's queries (twice, once each way), then its fixed steps.
    // Adds the times of each part; returns a checksum of the query results of the fair way.
    int Frame(const std::vector<Engine::PhysicsQueryRecord>& queries, int steps, float dt,
              FrameTimes& times) {
        const double start = Engine::ThreadCpuSeconds();
        // Without this the queries would find moved statics at their old place. The cost counts
        // towards the first query time.
        for (btCollisionObject* moved : _movedStatics) _world.updateSingleAabb(moved);
        int results = 0;
        for (const auto& query : queries) results += Replay(query, OverlapWay::AabbAndShape);
        const double afterQueries = Engine::ThreadCpuSeconds();
        int contactResults = 0;
        for (const auto& query : queries) contactResults += Replay(query, OverlapWay::ContactTest);
        const double afterContactQueries = Engine::ThreadCpuSeconds();
        // With zero substeps allowed, Bullet takes one step of exactly dt and keeps no remainder.
        // Two steps of 0.02 advance the world by 0.04, and a frame with no steps leaves it still.
        for (int i = 0; i < steps; ++i) _world.stepSimulation(dt, 0, dt);
        times.queries += afterQueries - start;
        times.contactQueries += afterContactQueries - afterQueries;
        times.steps += Engine::ThreadCpuSeconds() - afterContactQueries;
        // Compares the totals of the frame, so it adds one at most: totals of 12 and 14 add 1,
        // equal totals add 0.
        _answerDifferences += results != contactResults;
        return results;
    }

    // Frames whose query answers differed between the two ways of overlapping.
    int answerDifferences() const { return _answerDifferences; }

    size_t objectCount() const { return _entries.size(); }
    // Looks at the activation state alone, so static bodies in the sleeping state count too, while
    // plain collision objects don't.
    size_t SleepingBodies() const {
        size_t sleeping = 0;
        for (const auto& [source, entry] : _entries)
            if (entry.body && entry.object->getActivationState() == ISLAND_SLEEPING) ++sleeping;
        return sleeping;
    }

private:
    // What the pairing rules need of an object: its owner (the body it belongs to), trigger and dynamic.
    struct Role {
        // Null for an object without a body. It serves as an identity and is compared by address,
        // not followed.
        const void* owner = nullptr;
        bool trigger = false;
        bool dynamic = false;
    };

    // Whatever Bullet refers to by raw pointer lives on the heap, so moving an Entry into the map
    // keeps the registered addresses valid. Destroying an Entry doesn't unregister its object;
    // Remove has to run before that.
    struct Entry {
        const btCollisionShape* sourceShape = nullptr;
        int sourceFlags = 0;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the clone's shape and its children
        std::unique_ptr<btCollisionObject> object;
        btRigidBody* body = nullptr;  // the object, when it is a rigid body
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<Role> role;
        // The Follow pass that last saw the source object. Passes count from 1, so the initial 0
        // matches none.
        std::uint64_t generation = 0;

        bool SameSource(const btCollisionObject& from) const {
            return from.getCollisionShape() == sourceShape && from.getCollisionFlags() == sourceFlags;
        }
    };

    // The runtime's pairing rules, read from the roles: layer groups and masks, no pair within one body,
    // trigger pairs only with a body on a side, solid pairs only with a dynamic body on a side.
    struct Filter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            // Both directions must agree. With group 2 and mask 4 against group 4 and mask 1, the
            // second accepts no group 2, so there is no pair.
            if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
                (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
                return false;
            // The cast has no check: a clone must carry its Role before it is added to the world.
            auto* roleA = static_cast<const Role*>(
                static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
            auto* roleB = static_cast<const Role*>(
                static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
            if (roleA->owner && roleA->owner == roleB->owner) return false;
            // A kinematic body is enough here: a bodiless trigger pairs with a kinematic body, but
            // two bodiless triggers don't pair.
            if (roleA->trigger || roleB->trigger) return roleA->owner || roleB->owner;
            return roleA->dynamic || roleB->dynamic;
        }
    };

    // Works recursively and returns a borrowed pointer; entry.shapes owns the shape. The vector
    // may grow in the meantime, since it moves the owning pointers and not the shapes.
    static btCollisionShape* CloneShape(const btCollisionShape& shape, Entry& entry) {
        std::unique_ptr<btCollisionShape> clone;
        switch (shape.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                const auto& box = static_cast<const btBoxShape&>(shape);
                // The constructor expects the outer size, and setMargin keeps that size. A half
                // extent of 0.5 with margin 0.01 becomes a core of 0.49 plus 0.01.
                auto copy = std::make_unique<btBoxShape>(box.getHalfExtentsWithMargin());
                copy->setMargin(box.getMargin());
                clone = std::move(copy);
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE:
                clone = std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(shape).getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& capsule = static_cast<const btCapsuleShape&>(shape);
                // Bullet's height is the distance between the two cap centres. A half height of
                // 0.5 and radius 0.3 give height 1 and a total length of 1.6.
                const btScalar radius = capsule.getRadius(), height = 2 * capsule.getHalfHeight();
                if (capsule.getUpAxis() == 0)
                    clone = std::make_unique<btCapsuleShapeX>(radius, height);
                else if (capsule.getUpAxis() == 2)
                    clone = std::make_unique<btCapsuleShapeZ>(radius, height);
                else
                    clone = std::make_unique<btCapsuleShape>(radius, height);
                break;
            }
            case COMPOUND_SHAPE_PROXYTYPE: {
                const auto& compound = static_cast<const btCompoundShape&>(shape);
                // The clone gets a child tree just when the source has one, so that walking the
                // children costs the same in both worlds.
                auto copy = std::make_unique<btCompoundShape>(compound.getDynamicAabbTree() != nullptr,
                                                              compound.getNumChildShapes());
                for (int i = 0; i < compound.getNumChildShapes(); ++i)
                    copy->addChildShape(compound.getChildTransform(i),
                                        CloneShape(*compound.getChildShape(i), entry));
                clone = std::move(copy);
                break;
            }
            // Other shape types become a sphere with their bounding radius around the local
            // origin, so contacts with them are approximate.
            default: {
                btVector3 centre;
                btScalar radius;
                shape.getBoundingSphere(centre, radius);
                clone = std::make_unique<btSphereShape>(radius);
            }
        }
        entry.shapes.push_back(std::move(clone));
        return entry.shapes.back().get();
    }

    static Role RoleOf(const btCollisionObject& from) {
        auto* info = static_cast<const Engine::detail::ObjectInfo*>(from.getUserPointer());
        Role role;
        // An object without info gets the default role: no owner, not a trigger, not dynamic.
        if (!info) return role;
        // A collider object that is not itself the body still gets its collider's body as owner,
        // which keeps it from pairing with that body.
        role.owner = info->body ? static_cast<const void*>(info->body)
                                : static_cast<const void*>(info->collider ? info->collider->body : nullptr);
        role.trigger = info->collider && info->collider->trigger;
        role.dynamic = info->body && !info->body->kinematic;
        return role;
    }

    Entry Clone(const btCollisionObject& from) {
        Entry entry;
        entry.sourceShape = from.getCollisionShape();
        entry.sourceFlags = from.getCollisionFlags();
        entry.role = std::make_unique<Role>(RoleOf(from));
        btCollisionShape* shape = CloneShape(*from.getCollisionShape(), entry);
        const btBroadphaseProxy* handle = from.getBroadphaseHandle();
        // For a source outside the broadphase, -1 sets all bits, so it belongs to all layers and
        // accepts them all.
        const int group = handle ? handle->m_collisionFilterGroup : -1;
        const int mask = handle ? handle->m_collisionFilterMask : -1;
        if (const btRigidBody* source = btRigidBody::upcast(&from)) {
            // Bullet stores inverses: 0.25 gives mass 4, and 0 stays 0, which Bullet reads as
            // immovable.
            const btScalar mass = source->getInvMass() > 0 ? 1 / source->getInvMass() : 0;
            const btVector3 inverse = source->getInvInertiaDiagLocal();
            // A zero inverse marks an axis that doesn't turn. It passes through as 0, which the
            // body turns back into a zero inverse, where dividing would give infinity.
            const btVector3 inertia(inverse.x() > 0 ? 1 / inverse.x() : 0,
                                    inverse.y() > 0 ? 1 / inverse.y() : 0,
                                    inverse.z() > 0 ? 1 / inverse.z() : 0);
            entry.motion = std::make_unique<btDefaultMotionState>(from.getWorldTransform());
            btRigidBody::btRigidBodyConstructionInfo info(mass, entry.motion.get(), shape, inertia);
            info.m_linearDamping = source->getLinearDamping();
            info.m_angularDamping = source->getAngularDamping();
            info.m_friction = source->getFriction();
            info.m_restitution = source->getRestitution();
            info.m_rollingFriction = source->getRollingFriction();
            info.m_linearSleepingThreshold = source->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = source->getAngularSleepingThreshold();
            auto body = std::make_unique<btRigidBody>(info);
            // The constructor sets flags from the mass alone, so the source's flags replace them.
            // Both flag sets must be in place before addRigidBody, which reads them to sort out
            // static bodies and gravity.
            body->setCollisionFlags(from.getCollisionFlags());
            body->setFlags(source->getFlags());
            body->setAngularFactor(source->getAngularFactor());
            body->setLinearFactor(source->getLinearFactor());
            // Adding the body can already form pairs and call the filter, which reads this
            // pointer.
            body->setUserPointer(entry.role.get());
            entry.body = body.get();
            entry.object = std::move(body);
            _world.addRigidBody(entry.body, group, mask);
            // addRigidBody may give the body the world's gravity, so its own value is set
            // afterwards.
            entry.body->setGravity(source->getGravity());
        } else {
            entry.object = std::make_unique<btCollisionObject>();
            entry.object->setCollisionShape(shape);
            entry.object->setCollisionFlags(from.getCollisionFlags());
            entry.object->setWorldTransform(from.getWorldTransform());
            entry.object->setFriction(from.getFriction());
            entry.object->setUserPointer(entry.role.get());
            _world.addCollisionObject(entry.object.get(), group, mask);
        }
        // Adding a static body puts it to sleep, and setActivationState won't leave some states,
        // such as disabled deactivation. The forced call sets the source's state regardless.
        entry.object->forceActivationState(from.getActivationState());
        return entry;
    }

    // Compares exactly, without a tolerance, so even a tiny drift of the clone is corrected.
    static bool SamePose(const btTransform& a, const btTransform& b) {
        return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
               a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
    }

    void Update(Entry& entry, const btCollisionObject& from) {
        btCollisionObject& to = *entry.object;
        if (!SamePose(to.getWorldTransform(), from.getWorldTransform())) {
            to.setWorldTransform(from.getWorldTransform());
            to.setInterpolationWorldTransform(from.getWorldTransform());
            // At each step Bullet reads an active kinematic body's pose from its motion state. An
            // old pose there would pull the body back.
            if (entry.motion) entry.motion->setWorldTransform(from.getWorldTransform());
            // Dynamic bodies stay off the list because the step refreshes the boxes of active
            // ones.
            if (!entry.body || entry.body->isStaticOrKinematicObject()) _movedStatics.push_back(&to);
        }
        if (const btRigidBody* source = btRigidBody::upcast(&from); source && entry.body) {
            entry.body->setLinearVelocity(source->getLinearVelocity());
            entry.body->setAngularVelocity(source->getAngularVelocity());
            entry.body->setInterpolationLinearVelocity(source->getInterpolationLinearVelocity());
            entry.body->setInterpolationAngularVelocity(source->getInterpolationAngularVelocity());
        }
        if (to.getActivationState() != from.getActivationState())
            to.forceActivationState(from.getActivationState());
        // Bullet sends a body to sleep once this timer is long enough, so the clone must start
        // from the source's count.
        to.setDeactivationTime(from.getDeactivationTime());
    }

    void Remove(Entry& entry) {
        if (entry.body)
            _world.removeRigidBody(entry.body);
        else
            _world.removeCollisionObject(entry.object.get());
    }

    // Skips trigger objects when the query does not see triggers.
    bool HitsTriggers(Engine::QueryTriggerInteraction triggers) const {
        if (triggers == Engine::QueryTriggerInteraction::UseGlobal)
            return Engine::ProjectSettings::Current().queriesHitTriggers;
        return triggers == Engine::QueryTriggerInteraction::Collide;
    }
    static bool IsTrigger(const btCollisionObject* object) {
        return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    }

    // Triggers are refused before the shape test, so a trigger in front can't hide the solid
    // object that a closest-hit ray should find.
    template <typename Base>
    struct RayCallback final : Base {
        bool triggers = true;
        RayCallback(const btVector3& from, const btVector3& to) : Base(from, to) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!triggers && IsTrigger(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
                return false;
            return Base::needsCollision(proxy);
        }
    };

    struct Collect final : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*>* out;
        bool triggers = true;
        explicit Collect(std::vector<const btCollisionObject*>* o) : out(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!triggers && IsTrigger(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
                return false;
            return ContactResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* other, int, int) override {
            // A positive distance is a gap: 0.02 is skipped, 0 or -0.01 counts. An object can be
            // added once per contact point.
            if (point.getDistance() <= 0) out->push_back(other->getCollisionObject());
            return 0;
        }
    };

    // Makes no difference to rays, which run the same way in both passes.
    enum class OverlapWay { AabbAndShape, ContactTest };

    // Returns 0 or 1 for a single ray, the number of hits for an all-hits ray, and the number of
    // objects touched for an overlap.
    int Replay(const Engine::PhysicsQueryRecord& q, OverlapWay way) {
        using Kind = Engine::PhysicsQueryRecord::Kind;
        const btVector3 position(q.position.x, q.position.y, q.position.z);
        const bool triggers = HitsTriggers(q.triggers);
        if (q.kind == Kind::Ray || q.kind == Kind::RayAll) {
            // An infinite length times a zero direction component would give NaN, so the ray ends
            // at 10000 at most. The direction is normalised and must not be zero: (0, -2, 0) with
            // size 5 ends 5 units below.
            const btScalar length = std::min(q.size, 1e4f);
            const btVector3 to =
                position + btVector3(q.vector.x, q.vector.y, q.vector.z).normalized() * length;
            if (q.kind == Kind::Ray) {
                RayCallback<btCollisionWorld::ClosestRayResultCallback> ray(position, to);
                ray.m_collisionFilterMask = q.layerMask;
                ray.triggers = triggers;
                _world.rayTest(position, to, ray);
                return ray.hasHit();
            }
            RayCallback<btCollisionWorld::AllHitsRayResultCallback> ray(position, to);
            ray.m_collisionFilterMask = q.layerMask;
            ray.triggers = triggers;
            _world.rayTest(position, to, ray);
            return ray.m_collisionObjects.size();
        }
        btSphereShape sphere(q.size);
        btBoxShape box(btVector3(q.vector.x, q.vector.y, q.vector.z));
        // The outer size stays the same, but the corners are sharp: a core with a margin around it
        // would be rounded there.
        box.setMargin(0);
        btConvexShape& shape = q.kind == Kind::Sphere ? static_cast<btConvexShape&>(sphere) : box;
        const btTransform pose(
            btQuaternion(q.orientation.x, q.orientation.y, q.orientation.z, q.orientation.w), position);
        if (way == OverlapWay::AabbAndShape)
            return BenchBullet::CountOverlaps(
                _world, shape, pose, [&](const btBroadphaseProxy& proxy, const btCollisionObject& object) {
                    return (proxy.m_collisionFilterGroup & q.layerMask) != 0 &&
                           (triggers || !IsTrigger(&object));
                });
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(pose);
        _found.clear();
        Collect collect(&_found);
        collect.m_collisionFilterMask = q.layerMask;
        collect.triggers = triggers;
        _world.contactTest(&probe, collect);
        // Sorting by address brings repeats together for unique: A, B, A becomes A, A, B and
        // counts as 2.
        std::sort(_found.begin(), _found.end());
        _found.erase(std::unique(_found.begin(), _found.end()), _found.end());
        return static_cast<int>(_found.size());
    }

    Filter _filter;
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    // Declared after the parts it points to, so it is destroyed before them.
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
    std::unordered_map<const btCollisionObject*, Entry> _entries;
    std::vector<btCollisionObject*> _movedStatics;
    // Kept between queries so that its memory is reused.
    std::vector<const btCollisionObject*> _found;
    std::uint64_t _generation = 0;
    int _answerDifferences = 0;
};

}  // namespace GameBench
