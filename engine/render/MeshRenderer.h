// Draws the mesh of the object's MeshFilter with the renderer's material.
#pragma once

#include "engine/render/Renderer.h"

namespace Engine {

class MeshRenderer final : public Renderer {
public:
    void Reflect(Reflector& r) override { Renderer::Reflect(r); }
    // The shape of the object's MeshFilter, found once and looked up again only once it is gone.
    PrimitiveMesh primitiveMesh() const override;

private:
    mutable Ref<MeshFilter> _filter;
};

}  // namespace Engine
