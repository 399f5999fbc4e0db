/*
 * Reduces a capsule and a possibly uneven scale to one radius, height and axis, and reports each
 * setter's change through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider, Collider);

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    _direction = std::clamp(axis, 0, 2);
    ShapeChanged();
}

ShapeDescription CapsuleCollider::Describe(const Vector3& lossyScale) const {
    Vector3 scale = glm::abs(lossyScale);
    // Clamped again because Reflect hands `_direction` to the Reflector without going through
    // SetDirection, and the value indexes `scale` below.
    int axis = std::clamp(_direction, 0, 2);
    // The radius follows the larger of the two cross axes, the height the capsule's own axis.
    float cross = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) cross = std::max(cross, scale[i]);
    ShapeDescription d;
    d.kind = ShapeDescription::Kind::Capsule;
    d.radius = std::abs(_radius) * cross;
    // Never shorter than its two caps: radius 0.5 and height 2 along Y at scale (3, 1, 1) give
    // radius 1.5 and height 3, a sphere.
    d.height = std::max(std::abs(_height) * scale[axis], 2.f * d.radius);
    d.axis = axis;
    return d;
}

void CapsuleCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("radius", _radius);
    r.Field("height", _height);
    r.Field("direction", _direction);
}

}  // namespace Engine
