// A sphere collider; under a non-uniform scale the radius follows the largest axis.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);

    ShapeDescription Describe(const Vector3& lossyScale) const override;
    void Reflect(Reflector& r) override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
