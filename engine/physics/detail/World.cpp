// Membership of the physics world: bodies and colliders entering and leaving, which body a collider
// belongs to, and the Bullet objects and shapes that follow from it.
#include "engine/physics/detail/World.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/RestingWorld.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/GameObject.h"

namespace Engine::detail {

namespace {
// Below these speeds for two seconds a body may fall asleep (units and radians per second).
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.25f;
}  // namespace

float BulletDamping(float drag, float dt) {
    // Drag shrinks the velocity by 1 / (1 + drag * dt) per step; Bullet damps by (1 - d)^dt.
    if (drag <= 0 || dt <= 0) return 0;
    float perStep = 1.f / (1.f + drag * dt);
    return std::clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
}

World::World() {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<ContactDispatcher>(_configuration.get());
    _pairCache = std::make_unique<IndexedPairCache>();
    _broadphase = std::make_unique<btDbvtBroadphase>(_pairCache.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<RestingWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                            _configuration.get());
    // Static and sleeping objects keep their bounds until they are moved (moves update them one by one).
    _world->setForceUpdateAllAabbs(false);
    _world->getPairCache()->setOverlapFilterCallback(&_filter);
    _queryBox.setMargin(0);
    _moved.reserve(256);
    _pending.reserve(64);
    _woken.reserve(64);
    _candidates.reserve(64);
    _found.reserve(64);
    _rayHits.reserve(16);
    _masks = ProjectSettings::Current().collisionMasks;
    _gravity = ProjectSettings::Current().gravity;
    _stepLength = ProjectSettings::Current().fixedTimestep;
    _world->setGravity(ToBullet(_gravity));
}

World::~World() {
    Clear();
}

void World::Clear() {
    for (auto& body : _bodies)
        if (body) {
            if (body->inWorld) _world->removeRigidBody(body->body.get());
            body->rigidbody->_proxy = nullptr;
        }
    for (auto& collider : _colliders)
        if (collider) {
            if (collider->object) _world->removeCollisionObject(collider->object.get());
            collider->collider->_proxy = nullptr;
        }
    for (auto& [transform, watchers] : _watchers) {
        if (watchers.body) transform->Unwatch();
        for (size_t i = 0; i < watchers.colliders.size(); ++i) transform->Unwatch();
        transform->SetWatchRecord(nullptr);
    }
    _watchers.clear();
    _tracker.Clear();
    _moved.clear();
    _pending.clear();
    _woken.clear();
    _dirtyBodies.clear();
    _colliders.clear();
    _bodies.clear();
    _retiredShapes.clear();
    _holes = 0;
}

// ---- Colliders ----

BodyProxy* World::FindBody(Collider& collider) const {
    for (GameObject* o = &collider.gameObject(); o; o = o->parentObject())
        for (const auto& component : o->components())
            if (auto* body = ComponentIndex::As<Rigidbody>(component.get());
                body && body->_proxy && body->IsAlive())
                return body->_proxy;
    return nullptr;
}

void World::Add(Collider& collider) {
    if (collider._proxy) return;
    auto owned = std::make_unique<ColliderProxy>();
    ColliderProxy& proxy = *owned;
    proxy.collider = &collider;
    proxy.transform = &collider.transform();
    proxy.info.collider = &proxy;
    proxy.trigger = collider.isTrigger();
    proxy.layer = collider.gameObject().layer();
    proxy.slot = _colliders.size();
    collider._proxy = &proxy;
    _colliders.push_back(std::move(owned));
    Watch(proxy);
    RebuildShape(proxy);
    proxy.version = collider.transform().version();
    Attach(proxy);
}

void World::Remove(Collider& collider) {
    ColliderProxy* proxy = collider._proxy;
    if (!proxy) return;
    // Cleared first so that calls made by the exit callbacks below find the collider gone.
    collider._proxy = nullptr;
    Detach(*proxy);
    Unwatch(*proxy);
    RetireShape(std::move(proxy->shape));
    _colliders[proxy->slot].reset();
    ++_holes;
    _tracker.Remove(collider);
}

void World::ShapeChanged(Collider& collider) {
    ColliderProxy* proxy = collider._proxy;
    if (!proxy) return;
    if (proxy->body && !proxy->object) {
        MarkShapeDirty(*proxy->body);
        return;
    }
    RebuildShape(*proxy);
    PushOwnObject(*proxy, proxy->transform->version());
}

void World::Attach(ColliderProxy& proxy) {
    proxy.body = FindBody(*proxy.collider);
    if (proxy.trigger || !proxy.body) {
        AddOwnObject(proxy);
        return;
    }
    proxy.body->parts.push_back(&proxy);
    MarkShapeDirty(*proxy.body);
}

void World::Detach(ColliderProxy& proxy) {
    if (proxy.object) {
        RemoveOwnObject(proxy);
    } else if (proxy.body) {
        // The body's compound keeps using the shape until its rebuild in the next sync.
        std::erase(proxy.body->parts, &proxy);
        MarkShapeDirty(*proxy.body);
    }
    proxy.body = nullptr;
}

// Static colliders and triggers are plain collision objects. A trigger is one without contact response
// rather than a ghost object: the world's narrow phase then computes its contacts in the same pass as the
// solid pairs, its persistent manifolds keep a pair with a sleeping body without recomputing it, and the
// tracker reads everything from one list of manifolds; a ghost object would only report bounding-box
// overlaps and need a contact test of its own per pair and step.
void World::AddOwnObject(ColliderProxy& proxy) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(proxy.shape.get());
    object->setUserPointer(&proxy.info);
    object->setUserIndex(proxy.trigger ? kTriggerObject : 0);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setWorldTransform(PoseOf(*proxy.collider));
    proxy.object = std::move(object);
    AddToBullet(*proxy.object, proxy.layer, false);
    Wake(proxy);
}

void World::RemoveOwnObject(ColliderProxy& proxy) {
    if (!proxy.trigger) WakeTouching(*proxy.object);
    _world->removeCollisionObject(proxy.object.get());
    if (proxy.woken) {
        std::erase(_woken, &proxy);
        proxy.woken = false;
    }
    proxy.object.reset();
}

void World::RebuildShape(ColliderProxy& proxy) {
    Vector3 scale = proxy.collider->transform().lossyScale();
    ShapeDescription description = proxy.collider->Describe(scale);
    proxy.scale = scale;
    if (proxy.shape && description == proxy.shapeDesc) return;
    const bool sameKind = proxy.shape && description.kind == proxy.shapeDesc.kind;
    proxy.shapeDesc = description;
    RetireShape(std::move(proxy.shape));
    proxy.shape = CreateShape(description);
    if (proxy.object) {
        proxy.object->setCollisionShape(proxy.shape.get());
        // Collision algorithms are cached per pair and shape type: a new type re-enters the broadphase.
        // A resized shape (a tree's punch) keeps its pairs but not the contact points found on the old
        // surface, which would otherwise stay until the objects part.
        if (sameKind) {
            ClearContacts(*proxy.object);
            _world->updateSingleAabb(proxy.object.get());
        } else
            Readd(*proxy.object, proxy.layer, false);
        Wake(proxy);
    } else if (proxy.body) {
        MarkShapeDirty(*proxy.body);
    }
}

void World::Wake(ColliderProxy& proxy) {
    // A static object is asleep for Bullet; awake for one step it gets its pairs with sleeping bodies
    // computed.
    if (proxy.woken || !proxy.object) return;
    proxy.woken = true;
    proxy.object->forceActivationState(ACTIVE_TAG);
    _woken.push_back(&proxy);
}

void World::RetireShape(std::unique_ptr<btCollisionShape> shape) {
    if (shape) _retiredShapes.push_back(std::move(shape));
}

void World::MarkShapeDirty(BodyProxy& body) {
    if (body.shapeDirty) return;
    body.shapeDirty = true;
    _dirtyBodies.push_back(&body);
}

// ---- Bodies ----

void World::Add(Rigidbody& rigidbody) {
    if (rigidbody._proxy) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& proxy = *owned;
    proxy.rigidbody = &rigidbody;
    proxy.transform = &rigidbody.transform();
    proxy.info.body = &proxy;
    proxy.layer = rigidbody.gameObject().layer();
    proxy.slot = _bodies.size();
    proxy.motion.owner = &proxy;
    proxy.motion.moved = &_moved;
    proxy.motion.pose = PoseOf(rigidbody.transform());
    proxy.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody._mass, &proxy.motion, proxy.compound.get());
    proxy.body = std::make_unique<btRigidBody>(info);
    proxy.body->setUserPointer(&proxy.info);
    proxy.body->setUserIndex(0);
    proxy.body->setLinearVelocity(ToBullet(rigidbody._velocity));
    proxy.body->setAngularVelocity(ToBullet(rigidbody._angularVelocity));
    rigidbody._proxy = &proxy;
    _bodies.push_back(std::move(owned));
    Watch(proxy);

    // Colliders already in the world below this body now belong to it.
    rigidbody.gameObject().ForEachInHierarchy([&](GameObject& object) {
        for (size_t i = 0; i < object.components().size(); ++i) {
            auto* collider = ComponentIndex::As<Collider>(object.components()[i].get());
            if (!collider || !collider->_proxy || collider->_proxy->body == &proxy) continue;
            if (FindBody(*collider) != &proxy) continue;
            Detach(*collider->_proxy);
            Attach(*collider->_proxy);
        }
    });
    MarkShapeDirty(proxy);
    if (rigidbody._movePosition || rigidbody._moveRotation || rigidbody._pendingForce != Vector3(0) ||
        rigidbody._pendingVelocityChange != Vector3(0))
        ForcesPending(rigidbody);
}

void World::Remove(Rigidbody& rigidbody) {
    BodyProxy* proxy = rigidbody._proxy;
    if (!proxy) return;
    rigidbody._velocity = FromBullet(proxy->body->getLinearVelocity());
    rigidbody._angularVelocity = FromBullet(proxy->body->getAngularVelocity());
    rigidbody._proxy = nullptr;
    if (proxy->inWorld) {
        WakeTouching(*proxy->body);
        _world->removeRigidBody(proxy->body.get());
        proxy->inWorld = false;
    }
    if (proxy->pendingInList) std::erase(_pending, proxy);
    std::erase(_dirtyBodies, proxy);
    // Its colliders go to the next body up or become static; those leaving the world anyway wait for that.
    std::vector<ColliderProxy*> parts = std::move(proxy->parts);
    for (auto& owned : _colliders)
        if (owned && owned->body == proxy && owned->object) parts.push_back(owned.get());
    for (ColliderProxy* part : parts) {
        if (part->object) RemoveOwnObject(*part);
        part->body = nullptr;
        if (part->collider->InWorldRequested()) Attach(*part);
    }
    // Compound children may still point at shapes the colliders own; those live on.
    Unwatch(*proxy);
    _bodies[proxy->slot].reset();
    ++_holes;
}

void World::SettingsChanged(Rigidbody& rigidbody) {
    if (BodyProxy* proxy = rigidbody._proxy) ApplyBodySettings(*proxy);
}

void World::ForcesPending(Rigidbody& rigidbody) {
    BodyProxy* proxy = rigidbody._proxy;
    if (!proxy || proxy->pendingInList) return;
    proxy->pendingInList = true;
    _pending.push_back(proxy);
}

void World::ApplyBodySettings(BodyProxy& proxy) {
    Rigidbody& rigidbody = *proxy.rigidbody;
    btRigidBody& body = *proxy.body;
    const bool kinematic = rigidbody._isKinematic;
    btVector3 inertia(0, 0, 0);
    float mass = 0;
    if (!kinematic) {
        mass = rigidbody._mass;
        if (proxy.parts.empty())
            inertia = btVector3(1, 1, 1) * (mass / 6.f);
        else
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();

    if (rigidbody._useGravity && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBullet(_gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(BulletDamping(rigidbody._drag, _stepLength),
                    BulletDamping(rigidbody._angularDrag, _stepLength));
    auto c = rigidbody._constraints;
    using RC = RigidbodyConstraints;
    body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1,
                                   HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                   HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                    HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                    HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);

    const bool kindChanged = kinematic != proxy.kinematic;
    proxy.kinematic = kinematic;
    // Which pairs the broadphase keeps depends on the body being dynamic: re-enter it. A body without
    // solid colliders is in Bullet only while dynamic, so it enters or leaves through a rebuild.
    if (kindChanged && proxy.parts.empty())
        MarkShapeDirty(proxy);
    else if (proxy.inWorld && kindChanged)
        Readd(body, proxy.layer, true);
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
}

void World::RebuildBody(BodyProxy& proxy) {
    btRigidBody& body = *proxy.body;
    if (proxy.inWorld) {
        _world->removeRigidBody(&body);
        proxy.inWorld = false;
    }
    const btTransform bodyPose = PoseOf(proxy.rigidbody->transform());
    const btTransform toBody = bodyPose.inverse();
    proxy.queryLayers = 0;
    for (size_t i = 0; i < proxy.parts.size(); ++i) {
        ColliderProxy& part = *proxy.parts[i];
        RebuildShape(part);
        part.local = toBody * PoseOf(*part.collider);
        part.childIndex = static_cast<int>(i);
        proxy.queryLayers |= LayerBit(part.layer);
    }
    if (proxy.parts.size() == 1) {
        // A lone collider is used directly, its offset becoming the body's centre of mass.
        proxy.centerFrame = proxy.parts[0]->local;
        body.setCollisionShape(proxy.parts[0]->shape.get());
    } else {
        auto compound =
            std::make_unique<btCompoundShape>(proxy.parts.size() > 4, static_cast<int>(proxy.parts.size()));
        for (ColliderProxy* part : proxy.parts) compound->addChildShape(part->local, part->shape.get());
        proxy.centerFrame = btTransform::getIdentity();
        body.setCollisionShape(compound.get());
        proxy.compound = std::move(compound);
    }
    proxy.centerFrameIsIdentity = IsIdentity(proxy.centerFrame);
    proxy.kinematic = proxy.rigidbody->_isKinematic;
    ApplyBodySettings(proxy);
    const btTransform pose = bodyPose * proxy.centerFrame;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    proxy.motion.pose = pose;
    proxy.shapeDirty = false;
    RecordVersions(proxy, proxy.transform->version());
    // Kinematic and without solid colliders (a carried log), it can neither touch nor be found: keeping it
    // out of Bullet spares the step and the pushes as its carrier moves.
    if (proxy.kinematic && proxy.parts.empty()) return;
    AddToBullet(body, proxy.layer, true);
    proxy.inWorld = true;
    if (proxy.kinematic)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else
        body.activate(true);
}

// ---- Bullet membership ----

void World::AddToBullet(btCollisionObject& object, int layer, bool isBody) {
    const int group = ToBulletFilter(LayerBit(layer));
    const int mask = ToBulletFilter(_masks[static_cast<size_t>(layer) & 31u]);
    if (isBody) {
        _world->addRigidBody(static_cast<btRigidBody*>(&object), group, mask);
    } else {
        _world->addCollisionObject(&object, group, mask);
        object.forceActivationState(ISLAND_SLEEPING);
    }
}

void World::Readd(btCollisionObject& object, int layer, bool isBody) {
    if (isBody) {
        auto& body = static_cast<btRigidBody&>(object);
        const int state = body.getActivationState();
        _world->removeRigidBody(&body);
        AddToBullet(object, layer, true);
        body.forceActivationState(state == DISABLE_DEACTIVATION ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    } else {
        _world->removeCollisionObject(&object);
        AddToBullet(object, layer, false);
    }
}

void World::WakeTouching(const btCollisionObject& object) {
    for (btPersistentManifold* manifold : _dispatcher->ManifoldsOf(object)) {
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == &object) other = manifold->getBody1();
        if (manifold->getBody1() == &object) other = manifold->getBody0();
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void World::ClearContacts(const btCollisionObject& object) {
    for (btPersistentManifold* manifold : _dispatcher->ManifoldsOf(object)) manifold->clearManifold();
}

void World::Compact() {
    std::erase(_bodies, nullptr);
    std::erase(_colliders, nullptr);
    for (size_t i = 0; i < _bodies.size(); ++i) _bodies[i]->slot = i;
    for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->slot = i;
    _holes = 0;
}

PhysicsStats World::Stats() const {
    PhysicsStats stats;
    stats.simulationObjects = static_cast<size_t>(_world->getNumCollisionObjects());
    stats.triggerPairs = _tracker.pairCount();
    for (auto& body : _bodies)
        if (body) {
            ++stats.bodies;
            if (body->inWorld && !body->kinematic && body->body->getActivationState() == ISLAND_SLEEPING)
                ++stats.sleepingBodies;
        }
    for (auto& collider : _colliders)
        if (collider) ++stats.colliders;
    return stats;
}

}  // namespace Engine::detail
