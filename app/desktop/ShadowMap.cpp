// The light's box is fitted to where the camera's corner rays meet the ground, so the map's texels are
// spent on what is on screen; a polygon offset in the depth pass keeps lit faces from shadowing themselves.
#include "app/desktop/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace App::Desktop {
namespace {

// Fits an orthographic light box around the ground in view and draws caster depth into a texture
// that lit shaders compare against. FitLightToView gives the matrix, Begin loads it into the depth
// shader, the caller draws its casters and End returns to the default frame buffer; BindTexture
// then offers the result to shaders that include SamplingGlsl. Those shaders must compute
// lightClip with the matrix given to Begin, or their lookups land on the wrong texels.
constexpr const char* DepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

constexpr const char* DepthFragment = R"(#version 330 core
void main() {}
)";

// The inverse projection leaves w different from 1; dividing by it gives the world position.
Engine::Vector3 Unproject(const Engine::Matrix4& inverse, float x, float y, float z) {
    const Engine::Vector4 p = inverse * Engine::Vector4(x, y, z, 1);
    return Engine::Vector3(p) / p.w;
}

}  // namespace

const char* ShadowMap::SamplingGlsl = R"(
uniform sampler2DShadow uShadowMap;
float ShadowLight(vec4 lightClip) {
    vec3 p = lightClip.xyz / lightClip.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One comparison tap: the linear filter of the depth texture blends the 2 x 2 nearest results.
    return texture(uShadowMap, p);
}
)";

Engine::Matrix4 FitLightToView(const Engine::Matrix4& inverseViewProjection,
                               const Engine::Vector3& lightDirection, const ShadowFit& fit) {
    // Ground points: where each corner ray of the view meets the ground, or the ray's point at the fit's
    // distance when it misses the ground or meets it too far away.
    std::array<Engine::Vector3, 16> points{};
    size_t n = 0;
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f}) {
            const Engine::Vector3 nearPoint = Unproject(inverseViewProjection, x, y, -1);
            const Engine::Vector3 farPoint = Unproject(inverseViewProjection, x, y, 1);
            const Engine::Vector3 ray = glm::normalize(farPoint - nearPoint);
            float t = fit.maxDistance;
            // Only a ray that points down can hit the ground, and the threshold avoids dividing by
            // almost nothing. From height 10 over ground 0, ray.y -0.5 gives t = 20, while -0.1
            // gives 100 and is cut to the default 70.
            if (ray.y < -1e-4f) t = std::min(t, (fit.groundHeight - nearPoint.y) / ray.y);
            // A near point already below the ground plane gives a negative t, a hit behind the
            // camera.
            t = std::max(t, 0.f);
            Engine::Vector3 ground = nearPoint + ray * t;
            // A ray cut short may end high in the air; clamping its height keeps the box from
            // growing over space without casters.
            ground.y = std::clamp(ground.y, fit.groundHeight - 1, fit.groundHeight + fit.casterHeight);
            Engine::Vector3 close = nearPoint;
            close.y = std::clamp(close.y, fit.groundHeight - 1, fit.groundHeight + fit.casterHeight);
            points[n++] = ground;
            points[n++] = ground + Engine::Vector3(0, fit.casterHeight, 0);
            points[n++] = close;
            points[n++] = Engine::Vector3(close.x, fit.groundHeight, close.z);
        }
    Engine::Vector3 centre(0);
    for (const auto& p : points) centre += p;
    centre /= static_cast<float>(points.size());

    const Engine::Vector3 direction = glm::normalize(lightDirection);
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // takes z as up.
    const Engine::Vector3 up =
        std::fabs(direction.y) > 0.99f ? Engine::Vector3(0, 0, 1) : Engine::Vector3(0, 1, 0);
    const Engine::Matrix4 view = glm::lookAtRH(centre - direction, centre, up);
    Engine::Vector3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const auto& p : points) {
        const Engine::Vector3 v(view * Engine::Vector4(p, 1));
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    // View space looks down -z: the nearest point has the largest z. Casters up to the fit's height
    // above the box may stand between it and the light.
    const float nearDistance = -high.z - fit.casterHeight * 2;
    // Distances are negated z: points with z from -20 to -5 and a casterHeight of 8 give near 5 -
    // 16 = -11 and far 21. A negative near is valid for an orthographic box.
    const float farDistance = -low.z + 1;
    return glm::orthoRH_NO(low.x, high.x, low.y, high.y, nearDistance, farDistance) * view;
}

ShadowMap::ShadowMap() : _depth(DepthVertex, DepthFragment) {
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Size, Size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs this mode: a lookup then returns the result of comparing p.z with
    // the stored depth, and LEQUAL makes it 1 when nothing nearer to the light was drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _texture, 0);
    // With no colour attachment, a GL 3.3 frame buffer is complete only when colour draws and
    // reads are off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_texture);
}

void ShadowMap::Begin(const Engine::Matrix4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, Size, Size);
    // The clear obeys the depth mask and the casters need the depth test; neither is set here, so
    // both must be on already.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    _depth.Use();
    glUniformMatrix4fv(_depth.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
}

void ShadowMap::End(int width, int height) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void ShadowMap::BindTexture(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Leaving unit 0 active keeps later texture binds from replacing the map on its own unit.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace App::Desktop
