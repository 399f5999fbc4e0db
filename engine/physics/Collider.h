// The base of the box, sphere and capsule colliders: centre, trigger flag, enabled flag, and the rigid
// body it belongs to (the nearest one up its hierarchy, else none: a static collider).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderProxy;
class World;
}  // namespace detail

// A collider's shape in world units, scale applied: what the physics world builds its shape from.
struct ShapeDescription {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                    // sphere, capsule
    float height = 2.f;                     // capsule: total height, caps included
    int axis = 1;                           // capsule: 0 = X, 1 = Y, 2 = Z
    bool operator==(const ShapeDescription&) const = default;
};

class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    // A disabled collider is out of the world: no contacts, no triggers, no query hits.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    // Centre of the shape in the local space of the collider's transform.
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& center);

    // The rigid body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // The shape for a transform of the given world (lossy) scale.
    virtual ShapeDescription Describe(const Vector3& lossyScale) const = 0;

    void Reflect(Reflector& r) override;

protected:
    // Subclasses call this when a shape parameter changes while the collider is in the world.
    void ShapeChanged();

    void EngineActivate() override;
    void EngineDeactivate() override;
    void EngineDestroy() override;
    void EngineMarkedDestroyed() override;

private:
    friend class detail::World;
    bool InWorldRequested() const;

    Vector3 _center{0, 0, 0};
    bool _isTrigger = false;
    bool _enabled = true;
    detail::ColliderProxy* _proxy = nullptr;  // set while the collider is in the physics world
};

}  // namespace Engine
