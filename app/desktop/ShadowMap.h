// The directional light's shadow map: a depth texture drawn from the light over the part of the level
// the camera sees, and the GLSL that the lit shaders use to look shadows up in it.
#pragma once

#include "app/desktop/ShaderProgram.h"
#include "engine/core/Math.h"

namespace App::Desktop {

// What the light's box must cover.
struct ShadowFit {
    float groundHeight = 0;  // the plane the camera's view is cut with
    float maxDistance = 70;  // how far from the camera shadows still show
    float casterHeight = 8;  // how high above the ground casters may stand
};

// The light's view-projection (clip space -1..1 in x, y and z) whose box holds the ground the camera sees
// up to the fit's distance, with room above it for casters. `inverseViewProjection` is the camera's.
Engine::Matrix4 FitLightToView(const Engine::Matrix4& inverseViewProjection,
                               const Engine::Vector3& lightDirection, const ShadowFit& fit = {});

class ShadowMap {
public:
    static constexpr int Size = 1024;

    ShadowMap();  // needs a current GL context
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map's frame buffer and the depth shader with the light's matrix; draw the casters with
    // the primitives' vertex arrays, then call End.
    void Begin(const Engine::Matrix4& lightViewProjection);
    // Back to the default frame buffer with the given viewport.
    void End(int width, int height);
    // Binds the depth texture to a texture unit for the lit shaders.
    void BindTexture(int unit) const;

    // Declares `uniform sampler2DShadow uShadowMap;` and `float ShadowLight(vec4 lightClip)`: 1 lit, 0 in
    // shadow, softened over the 2 x 2 nearest texels; 1 outside the map.
    static const char* SamplingGlsl;

private:
    ShaderProgram _depth;
    unsigned _framebuffer = 0, _texture = 0;
};

}  // namespace App::Desktop
