// Registration of mesh components.
#include "engine/render/MeshFilter.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(MeshFilter, Component);
ENGINE_REGISTER_COMPONENT(MeshRenderer, Renderer);
ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer, Renderer);

void MeshFilter::Reflect(Reflector& r) {
    r.Field("mesh", mesh);
}

// The cached filter is mutable so that this const query can fill it. While the object has no
// filter each call searches again, so one added later is found.
PrimitiveMesh MeshRenderer::primitiveMesh() const {
    if (!_filter) _filter = GetComponent<MeshFilter>();
    return _filter ? _filter->mesh : PrimitiveMesh::None;
}

void SkinnedMeshRenderer::Reflect(Reflector& r) {
    // This override replaces the base version, so without this call the material, enabled and
    // shadow fields would be left out.
    Renderer::Reflect(r);
    r.Field("sharedMesh", sharedMesh);
    r.Field("rootBone", rootBone);
}

}  // namespace Engine
