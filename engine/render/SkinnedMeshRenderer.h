// A renderer for a character's deforming mesh: its primitive shape and the bone its pose follows.
#pragma once

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace Engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    PrimitiveMesh sharedMesh = PrimitiveMesh::None;
    Ref<Transform> rootBone;

    void Reflect(Reflector& r) override;
    PrimitiveMesh primitiveMesh() const override { return sharedMesh; }
};

}  // namespace Engine
