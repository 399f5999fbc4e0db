// A box collider: `size` in the local space of its transform, around `center`.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    const Vector3& size() const { return _size; }
    void SetSize(const Vector3& size);

    ShapeDescription Describe(const Vector3& lossyScale) const override;
    void Reflect(Reflector& r) override;

private:
    Vector3 _size{1, 1, 1};
};

}  // namespace Engine
