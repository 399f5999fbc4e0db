/*
 * Gives a sphere's radius under a world scale and reports radius changes through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(SphereCollider, Collider);

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

ShapeDescription SphereCollider::Describe(const Vector3& lossyScale) const {
    Vector3 scale = glm::abs(lossyScale);
    ShapeDescription d;
    d.kind = ShapeDescription::Kind::Sphere;
    // Signs are dropped on both factors: radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5.
    d.radius = std::abs(_radius) * std::max({scale.x, scale.y, scale.z});
    return d;
}

void SphereCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("radius", _radius);
}

}  // namespace Engine
