// Which mesh an object draws: one of the built-in primitive shapes, each of unit size centred on the object.
#pragma once

#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class PrimitiveMesh { None, Cube, Sphere, Cylinder, Capsule, Plane, Quad };

class MeshFilter final : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::None;

    void Reflect(Reflector& r) override;
};

}  // namespace Engine

ENGINE_ENUM(Engine::PrimitiveMesh, None, Cube, Sphere, Cylinder, Capsule, Plane, Quad)
