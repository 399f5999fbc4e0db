/*
 * Turns the box's local size into the half extents the physics world builds from, and reports size
 * changes through ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(BoxCollider, Collider);

void BoxCollider::SetSize(const Vector3& size) {
    _size = size;
    ShapeChanged();
}

ShapeDescription BoxCollider::Describe(const Vector3& lossyScale) const {
    ShapeDescription d;
    d.kind = ShapeDescription::Kind::Box;
    // Absolute, so mirroring cannot give negative extents: size 2 at scale -3 gives 3.
    d.halfExtents = 0.5f * glm::abs(_size * lossyScale);
    return d;
}

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("size", _size);
}

}  // namespace Engine
