// Draws the scene's mesh renderers through the main camera: flat-shaded primitives in their material's
// base colour under the first directional light, over the camera's background (sky) colour.
#pragma once

#include <memory>
#include <vector>

#include "app/desktop/PrimitiveMeshes.h"
#include "app/desktop/ShaderProgram.h"
#include "engine/core/Math.h"

namespace App::Desktop {

class SceneRenderer {
public:
    SceneRenderer();  // needs a current GL context

    // Clears the viewport of width x height pixels and draws the scene. Only reads the runtime's data.
    void Render(int width, int height);
    // Objects drawn by the last Render.
    int drawnCount() const { return _drawn; }

private:
    struct Item {
        Engine::Matrix4 model;
        Engine::Color color;
    };
    void Collect();
    void DrawBuckets(bool transparent);

    ShaderProgram _shader;
    PrimitiveMeshes _meshes;
    std::vector<Item> _opaque[PrimitiveMeshes::KindCount];
    std::vector<Item> _transparent[PrimitiveMeshes::KindCount];
    int _drawn = 0;
};

}  // namespace App::Desktop
