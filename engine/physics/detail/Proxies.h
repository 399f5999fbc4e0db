// What the physics world keeps per rigid body and per collider: the Bullet objects and shapes, the
// transform versions last synced, and the user record every Bullet object points back to.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Engine::detail {

struct BodyProxy;
struct ColliderProxy;

// The user pointer of every Bullet object of the world: exactly one of the two is set.
struct ObjectInfo {
    BodyProxy* body = nullptr;          // the object is this body's rigid body
    ColliderProxy* collider = nullptr;  // the object is this collider's own object (static or trigger)
};

// Bullet user index bits on collision objects, for cheap tests in hot loops.
inline constexpr int kTriggerObject = 1;

// Receives the poses of awake dynamic bodies at the end of each step and hands kinematic poses in.
class BodyMotionState final : public btMotionState {
public:
    void getWorldTransform(btTransform& pose) const override { pose = this->pose; }
    void setWorldTransform(const btTransform& pose) override {
        this->pose = pose;
        moved->push_back(owner);
    }

    btTransform pose = btTransform::getIdentity();
    BodyProxy* owner = nullptr;
    std::vector<BodyProxy*>* moved = nullptr;
};

struct BodyProxy {
    Rigidbody* rigidbody = nullptr;
    const Transform* transform = nullptr;  // the body's transform, kept for the hot sync loop
    ObjectInfo info;
    BodyMotionState motion;
    std::unique_ptr<btCompoundShape> compound;  // the shape unless a single collider is used directly
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> parts;  // solid colliders of the body, in compound child order
    // The Bullet body frame relative to the transform (a lone collider's offset puts the centre of mass
    // there).
    btTransform centerFrame = btTransform::getIdentity();
    bool centerFrameIsIdentity = true;
    std::uint32_t version = 0;      // transform version last synced
    std::uint32_t seenVersion = 0;  // the transform's version as the running sync read it
    int layer = 0;
    std::uint32_t queryLayers = 0;  // layer bits of the parts, for query filtering
    size_t slot = 0;
    bool inWorld = false;        // in Bullet: not while it has no solid collider and is kinematic
    bool shapeDirty = false;     // to be rebuilt by the next sync (listed in the world's dirty bodies)
    bool kinematic = false;      // as added to the world
    bool pendingInList = false;  // listed for forces or moves in the next step
};

struct ColliderProxy {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's transform, kept for the hot sync loop
    ObjectInfo info;
    BodyProxy* body = nullptr;  // attached body, or null when static
    ShapeDescription shapeDesc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;       // own object: static colliders and triggers
    btTransform local = btTransform::getIdentity();  // pose relative to the body's transform (parts)
    Vector3 scale{1, 1, 1};
    std::uint32_t version = 0;
    std::uint32_t seenVersion = 0;  // the transform's version as the running sync read it
    int layer = 0;
    int childIndex = 0;
    size_t slot = 0;
    bool trigger = false;
    bool woken = false;  // activated for the next step because it moved or entered the world
};

}  // namespace Engine::detail
