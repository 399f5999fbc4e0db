// Draws the scene through the main camera: flat-shaded primitives in their material's base colour and
// models tinted by it, under the first directional light with its shadows, the moving water and the
// confetti the game plays, over the sky colour.
#pragma once

#include <memory>
#include <vector>

#include "app/desktop/Confetti.h"
#include "app/desktop/ModelRenderer.h"
#include "app/desktop/PrimitiveMeshes.h"
#include "app/desktop/ShaderProgram.h"
#include "app/desktop/ShadowMap.h"
#include "app/desktop/WaterSurface.h"
#include "engine/core/Math.h"

namespace Engine {
class Light;
}  // namespace Engine

namespace App::Desktop {

struct SceneRenderOptions {
    bool water = true;
    bool shadows = true;
};

class SceneRenderer {
public:
    explicit SceneRenderer(SceneRenderOptions options = {});  // needs a current GL context

    // Clears the viewport of width x height pixels and draws the scene. Only reads the runtime's data.
    void Render(int width, int height);
    // Follows the effects the game plays (confetti) without drawing; Render does it too. For runs that draw
    // only some of their frames.
    void Track();
    // Gathers what the frame draws (instances per kind and per model mesh, the light) without drawing, as
    // Render does first; the renderer benchmark times it alone.
    void Collect();
    // Objects drawn on screen by the last Render (primitives, model meshes and confetti pieces in view).
    int drawnCount() const { return _drawn; }
    const ConfettiBurst& confetti() const { return _confetti.burst(); }

private:
    void DrawBuckets(std::vector<Instance> (&buckets)[PrimitiveMeshes::KindCount]);
    double EffectSeconds() const;

    SceneRenderOptions _options;
    ShaderProgram _shader;
    PrimitiveMeshes _meshes;
    ModelRenderer _models;
    ShadowMap _shadowMap;
    WaterSurface _water;
    ConfettiEffect _confetti;
    std::vector<Instance> _opaque[PrimitiveMeshes::KindCount];
    std::vector<Instance> _transparent[PrimitiveMeshes::KindCount];
    std::vector<Instance> _casters[PrimitiveMeshes::KindCount];
    const Engine::Light* _light = nullptr;  // the first enabled directional light
    int _drawn = 0;
};

}  // namespace App::Desktop
