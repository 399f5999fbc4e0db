// A capsule collider along one local axis (0 = X, 1 = Y, 2 = Z); `height` includes both caps.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider final : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    int direction() const { return _direction; }
    void SetDirection(int axis);

    ShapeDescription Describe(const Vector3& lossyScale) const override;
    void Reflect(Reflector& r) override;

private:
    float _radius = 0.5f;
    float _height = 2.f;
    int _direction = 1;
};

}  // namespace Engine
