// The busy level of the physics benchmark: its layout, shared by both versions, and the version
// stepped by bare Bullet with the same bodies, queries and pairing rules as the runtime.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "BulletOverlap.h"

namespace PhysicsBench {

// ---- The level, shared by both versions ----

inline constexpr float kStep = 0.02f;
inline constexpr int kIslands = 12, kBlocks = 200, kLogs = 1000, kCharacters = 16;
inline constexpr float kIslandSize = 24, kIslandSpacing = 40, kCircle = 6, kSpeed = 4;
inline constexpr float kCapsuleRadius = 0.4f, kCapsuleHeight = 1.8f;
inline constexpr int kGround = 8, kWood = 9, kCharacter = 10, kDetect = 11;
inline constexpr int kWarmupSteps = 300;
inline const btVector3 kLogSize(0.3f, 0.3f, 1.2f), kBlockSize(1.8f, 1.f, 1.8f);

inline btVector3 IslandCentre(int i) {
    return btVector3((i % 4) * kIslandSpacing, 0, (i / 4) * kIslandSpacing);
}

inline std::vector<btVector3> BlockPositions() {
    std::vector<btVector3> blocks;
    // Two-lane bridges across the gaps between neighbouring islands, blocks tops level with the islands.
    for (int i = 0; i < kIslands && static_cast<int>(blocks.size()) < kBlocks; ++i)
        for (int direction = 0; direction < 2; ++direction) {
            int next = direction == 0 ? i + 1 : i + 4;
            if ((direction == 0 && i % 4 == 3) || next >= kIslands) continue;
            btVector3 from = IslandCentre(i), axis = direction == 0 ? btVector3(1, 0, 0) : btVector3(0, 0, 1);
            btVector3 side = direction == 0 ? btVector3(0, 0, 1) : btVector3(1, 0, 0);
            for (int k = 0; k < 8; ++k)
                for (int lane = 0; lane < 2; ++lane)
                    if (static_cast<int>(blocks.size()) < kBlocks)
                        blocks.push_back(from + axis * (kIslandSize / 2 + 0.9f + 1.8f * k) +
                                         side * (1.8f * lane) + btVector3(0, -0.5f, 0));
        }
    return blocks;
}

inline std::vector<btVector3> LogPositions() {
    std::vector<btVector3> logs;
    // 84 to an island on a 3 x 2 grid, lying on the ground.
    for (int i = 0; i < kIslands; ++i)
        for (int j = 0; j < 84 && static_cast<int>(logs.size()) < kLogs; ++j)
            logs.push_back(IslandCentre(i) +
                           btVector3(-10.5f + (j % 8) * 3.f, kLogSize.y() / 2, -10.5f + (j / 8) * 2.f));
    return logs;
}

inline btVector3 CharacterCentre(int c) {
    return IslandCentre(c % kIslands) + btVector3(c >= kIslands ? 3.f : 0.f, 0, 0);
}
inline btVector3 CharacterStart(int c) {
    float phase = 0.7f * static_cast<float>(c);
    return CharacterCentre(c) + btVector3(kCircle * std::cos(phase), 0, kCircle * std::sin(phase));
}

// Walking round the character's circle, steering back to its radius.
inline btVector3 WalkVelocity(const btVector3& feet, const btVector3& centre) {
    btVector3 radial = feet - centre;
    radial.setY(0);
    float distance = radial.length();
    if (distance < 1e-4f) return btVector3(kSpeed, 0, 0);
    radial /= distance;
    btVector3 tangent(-radial.z(), 0, radial.x());
    btVector3 direction = (tangent + radial * ((kCircle - distance) * 0.5f)).normalized();
    return direction * kSpeed;
}

inline std::array<btVector3, 3> RayOrigins(const btVector3& feet, const btVector3& velocity) {
    btVector3 forward = velocity.normalized(), right(forward.z(), 0, -forward.x());
    btVector3 up(0, 1, 0);
    return {feet + forward * 0.6f + up, feet + right * 0.6f + up, feet + (forward - right) * 0.4f + up};
}

// ---- The bare Bullet version ----

// Layer groups and masks, plus two rules the runtime has too: two static objects never pair, and a
// character's triggers never pair with its own capsule (user index = character number + 1).
struct BareFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (objectA->getUserIndex() > 0 && objectA->getUserIndex() == objectB->getUserIndex()) return false;
        return !(objectA->isStaticOrKinematicObject() && objectB->isStaticOrKinematicObject());
    }
};

// How the bare version answers its overlap queries: by AABB walk and shape test (the fair floor), or by
// contactTest (the earlier, slower figure).
enum class BareOverlaps { AabbAndShape, ContactTest };

struct BareLevel {
    BareOverlaps overlaps;
    BareFilter filter;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btMotionState>> motions;
    struct Character {
        btRigidBody* body;
        btCollisionObject* range;
        btCollisionObject* pickup;
        btVector3 centre;
    };
    std::vector<Character> characters;
    btSphereShape querySphere{3.f};
    btCollisionObject query;
    std::vector<const btCollisionObject*> found;

    static int Bit(int layer) { return 1 << layer; }

    btCollisionShape* Keep(btCollisionShape* shape) {
        shapes.emplace_back(shape);
        return shape;
    }
    btCollisionObject* AddStatic(btCollisionShape* shape, const btTransform& pose, int layer, bool trigger,
                                 int user = 0) {
        auto object = std::make_unique<btCollisionObject>();
        object->setUserIndex(user);
        object->setCollisionShape(shape);
        object->setWorldTransform(pose);
        // Triggers follow their character each step: kinematic, never asleep, without contact response.
        object->setCollisionFlags(trigger ? btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE
                                          : btCollisionObject::CF_STATIC_OBJECT);
        int mask =
            layer == kDetect ? ~(Bit(kGround) | Bit(kDetect)) : (layer == kGround ? ~Bit(kDetect) : -1);
        world.addCollisionObject(object.get(), Bit(layer), mask);
        object->forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        objects.push_back(std::move(object));
        return objects.back().get();
    }
    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& pose, int layer, int user = 0) {
        btVector3 inertia;
        shape->calculateLocalInertia(1.f, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(1.f, motions.back().get(), shape, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(user);
        body->setSleepingThresholds(0.2f, 0.25f);
        world.addRigidBody(body.get(), Bit(layer),
                           layer == kWood || layer == kCharacter ? -1 : ~Bit(kDetect));
        objects.push_back(std::move(body));
        return static_cast<btRigidBody*>(objects.back().get());
    }

    explicit BareLevel(BareOverlaps way = BareOverlaps::AabbAndShape) : overlaps(way) {
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        btCollisionShape* island = Keep(new btBoxShape(btVector3(kIslandSize / 2, 1, kIslandSize / 2)));
        for (int i = 0; i < kIslands; ++i)
            AddStatic(island, btTransform(btQuaternion::getIdentity(), IslandCentre(i) + btVector3(0, -1, 0)),
                      kGround, false);
        btCollisionShape* block = Keep(new btBoxShape(kBlockSize / 2));
        for (const btVector3& p : BlockPositions())
            AddStatic(block, btTransform(btQuaternion::getIdentity(), p), kGround, false);
        btCollisionShape* log = Keep(new btBoxShape(kLogSize / 2));
        for (const btVector3& p : LogPositions())
            AddBody(log, btTransform(btQuaternion::getIdentity(), p), kWood);
        btCollisionShape* capsule =
            Keep(new btCapsuleShape(kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius));
        btCollisionShape* sphere = Keep(new btSphereShape(1.5f));
        btCollisionShape* box = Keep(new btBoxShape(btVector3(0.6f, 0.5f, 0.6f)));
        for (int c = 0; c < kCharacters; ++c) {
            btVector3 feet = CharacterStart(c);
            btRigidBody* body = AddBody(
                capsule, btTransform(btQuaternion::getIdentity(), feet + btVector3(0, kCapsuleHeight / 2, 0)),
                kCharacter, c + 1);
            body->setAngularFactor(btVector3(0, 0, 0));
            btCollisionObject* range =
                AddStatic(sphere, btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 1, 0)),
                          kDetect, true, c + 1);
            btCollisionObject* pickup =
                AddStatic(box, btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 0.5f, 0)),
                          kDetect, true, c + 1);
            characters.push_back({body, range, pickup, CharacterCentre(c)});
        }
        query.setCollisionShape(&querySphere);
        found.reserve(64);
        for (int i = 0; i < kWarmupSteps; ++i) Step();
    }

    struct Collect final : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*>* out;
        explicit Collect(std::vector<const btCollisionObject*>* o) : out(o) {}
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* other, int, int) override {
            if (point.getDistance() <= 0) out->push_back(other->getCollisionObject());
            return 0;
        }
    };

    int Step() {
        int hits = 0;
        for (Character& c : characters) {
            btVector3 feet = c.body->getWorldTransform().getOrigin() - btVector3(0, kCapsuleHeight / 2, 0);
            btVector3 velocity = WalkVelocity(feet, c.centre);
            c.body->setLinearVelocity(velocity);
            c.body->activate(true);
            for (const btVector3& origin : RayOrigins(feet, velocity)) {
                btCollisionWorld::ClosestRayResultCallback ray(origin, origin - btVector3(0, 3, 0));
                ray.m_collisionFilterMask = Bit(kGround);
                world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
                hits += ray.hasHit();
            }
            const btTransform queryPose(btQuaternion::getIdentity(), feet);
            if (overlaps == BareOverlaps::AabbAndShape) {
                hits +=
                    BenchBullet::CountOverlaps(world, querySphere, queryPose,
                                               [](const btBroadphaseProxy& proxy, const btCollisionObject&) {
                                                   return (proxy.m_collisionFilterGroup & Bit(kWood)) != 0;
                                               });
                continue;
            }
            query.setWorldTransform(queryPose);
            Collect collect(&found);
            collect.m_collisionFilterMask = Bit(kWood);
            found.clear();
            world.contactTest(&query, collect);
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            hits += static_cast<int>(found.size());
        }
        world.stepSimulation(kStep, 0, kStep);
        for (Character& c : characters) {
            btVector3 feet = c.body->getWorldTransform().getOrigin() - btVector3(0, kCapsuleHeight / 2, 0);
            c.range->setWorldTransform(btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 1, 0)));
            c.pickup->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 0.5f, 0)));
        }
        return hits;
    }

    size_t Sleeping() const {
        size_t sleeping = 0;
        for (const auto& o : objects)
            if (btRigidBody::upcast(o.get()) && o->getActivationState() == ISLAND_SLEEPING) ++sleeping;
        return sleeping;
    }

    ~BareLevel() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
};

}  // namespace PhysicsBench
