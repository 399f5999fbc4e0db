// The open water around the islands: a subdivided plane that follows the camera, its vertices lifted by
// a few travelling waves in the vertex shader and shaded by wave height, under the light and its shadows.
#pragma once

#include "app/desktop/SceneLighting.h"
#include "app/desktop/ShaderProgram.h"
#include "engine/core/Math.h"

namespace App::Desktop {

// The water's colour before light and wave shading.
inline constexpr Engine::Color WaterColor{0.13f, 0.47f, 0.66f, 1};

class WaterSurface {
public:
    static constexpr int Cells = 80;        // per side
    static constexpr float CellSize = 2;    // world units
    static constexpr float Level = -0.35f;  // below the islands' tops at 0
    static constexpr float Amplitude = 0.12f;

    WaterSurface();  // needs a current GL context
    ~WaterSurface();
    WaterSurface(const WaterSurface&) = delete;
    WaterSurface& operator=(const WaterSurface&) = delete;

    // Draws the plane centred near `focus` (snapped to whole cells, so the waves do not slide with the
    // camera) at `seconds` of wave time. The shadow map is expected on texture unit 1.
    void Draw(const Engine::Vector3& focus, float seconds, const SceneLighting& lighting);

private:
    ShaderProgram _shader;
    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    int _count = 0;
};

}  // namespace App::Desktop
