// Draws the models that renderers show: each static mesh at its node's world transform, instanced per
// primitive across every object that shows it, and each skinned mesh deformed on the GPU by its
// instance's joint matrices. The renderer's tint multiplies the model's own colours.
#pragma once

#include <array>
#include <vector>

#include "app/desktop/ModelMeshes.h"
#include "app/desktop/PrimitiveMeshes.h"
#include "app/desktop/SceneLighting.h"
#include "app/desktop/ShaderProgram.h"
#include "engine/core/Math.h"

namespace Engine {
class ModelInstance;
}

namespace App::Desktop {

class ModelRenderer {
public:
    ModelRenderer();  // needs a current GL context

    // Starts a frame's lists; uploads of a previous run are forgotten.
    void Clear();
    // Adds what `instance` shows, tinted by `tint`; transparent tints draw in the transparent pass only.
    void Add(const Engine::ModelInstance& instance, const Engine::Color& tint, bool castShadows);
    // Drops static meshes wholly outside the view, or outside the light's box for the shadow casters.
    void CullView(const std::array<Engine::Vector4, 6>& planes);
    void CullCasters(const std::array<Engine::Vector4, 6>& planes);
    // Draws the casters into the bound shadow map, whose depth program is in use.
    void DrawCasters(const Engine::Matrix4& lightViewProjection);
    // The lit passes; the shadow map is expected on texture unit 1.
    void DrawOpaque(const SceneLighting& lighting);
    void DrawTransparent(const SceneLighting& lighting);
    // Meshes the frame draws on screen (static instances in view and skinned meshes).
    int drawnCount() const;

private:
    struct Bucket {
        const GpuPrimitive* primitive = nullptr;
        std::vector<Instance> opaque, transparent, casters;
    };
    struct SkinnedDraw {
        const GpuMesh* mesh;
        size_t firstJoint;
        int jointCount;
        Engine::Color tint;
        bool castShadows, transparent;
    };
    enum class Pass { Casters, Opaque, Transparent };

    Bucket& BucketOf(const GpuPrimitive& primitive);
    void AddStatic(const GpuPrimitive& primitive, const Engine::Matrix4& world, const Engine::Color& tint,
                   bool castShadows);
    void DrawStatic(Pass pass, bool lit);
    void DrawSkinned(Pass pass, ShaderProgram& program, bool lit);
    void UseLit(ShaderProgram& program, const SceneLighting& lighting);
    void Draw(const SceneLighting& lighting, Pass pass);

    ModelMeshes _meshes;
    ShaderProgram _lit, _litSkinned, _depthSkinned;
    const void* _run = nullptr;    // the runtime the uploads belong to
    std::vector<Bucket> _buckets;  // per primitive slot
    std::vector<int> _used;        // slots with instances this frame, in first-use order
    std::vector<SkinnedDraw> _skinned;
    std::vector<Engine::Matrix4> _joints;
    std::vector<Engine::Matrix4> _scratch;
};

}  // namespace App::Desktop
