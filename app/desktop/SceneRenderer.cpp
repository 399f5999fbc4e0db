// The renderers, animators and lights come from the lists they keep of themselves, so nothing searches the
// scene; instances are bucketed per primitive kind and each bucket is one instanced draw, first into the
// light's shadow map, then lit on screen. Face normals come from screen-space derivatives. Renderers that
// show a model hand it to the model renderer, which draws in the same passes.
#include "app/desktop/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "app/desktop/Culling.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/VisualEffects.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace App::Desktop {
namespace {

constexpr const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in mat4 aModel;  // per instance, locations 1 to 4
layout(location = 5) in vec4 aColor;  // per instance
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Has no version line of its own and calls ShadowLight without declaring it; FragmentSource puts
// both in front.
constexpr const char* FragmentBody = R"(
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mat4 uLightViewProjection;
out vec4 fragColor;
void main() {
    // The world is left-handed (+Z forward): screen-right by screen-up points away from the viewer.
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    // Looked up a little off the surface along its normal, so that lit faces do not shadow themselves.
    if (diffuse > 0.0) diffuse *= ShadowLight(uLightViewProjection * vec4(vWorld + n * 0.05, 1.0));
    vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse);
    fragColor = vec4(lit, vColor.a);
}
)";

// The order matters: GLSL wants the version line first, and a function declared before the code
// that calls it.
std::string FragmentSource() {
    return std::string("#version 330 core\n") + ShadowMap::SamplingGlsl + FragmentBody;
}

// Where the centre of the view meets the horizontal plane at `height`, not further than `limit`.
Engine::Vector3 ViewFocus(const Engine::Camera& camera, float height, float limit) {
    const Engine::Vector3 from = camera.transform().position();
    const Engine::Vector3 ahead = camera.transform().forward();
    // A level or rising view never meets the plane ahead, so it uses half the limit, which also
    // avoids dividing by almost zero. From a height of 10 with ahead.y = -0.5, the plane at 0 is
    // 20 away; with -0.2 it would be 50, cut to a limit of 25. A camera already below the plane
    // gets 0, its own position.
    float t = limit * 0.5f;
    if (ahead.y < -1e-3f) t = std::clamp((height - from.y) / ahead.y, 0.f, limit);
    return from + ahead * t;
}

// Confetti goes off a little above the ground in the middle of the view, where the camera shows the end.
Engine::Vector3 ConfettiOrigin(const Engine::Camera& camera) {
    return ViewFocus(camera, 0, 25) + Engine::Vector3(0, 1.5f, 0);
}

}  // namespace

SceneRenderer::SceneRenderer(SceneRenderOptions options)
    : _options(options), _shader(VertexSource, FragmentSource().c_str()) {}

// The one clock for confetti and water, read by both Track and Render so that a burst followed by
// one can be drawn by the other. It is 0 without a runtime.
double SceneRenderer::EffectSeconds() const {
    auto* runtime = Engine::Runtime::TryCurrent();
    return runtime ? runtime->clock().unscaledTime : 0;
}

void SceneRenderer::Collect() {
    // Emptied before the runtime is checked, so that without one nothing is left over from the
    // last frame, not even a pointer to its light. Clearing a vector keeps its capacity, so a
    // steady scene does not allocate these lists anew each frame.
    for (auto& b : _opaque) b.clear();
    for (auto& b : _transparent) b.clear();
    for (auto& b : _casters) b.clear();
    _models.Clear();
    _light = nullptr;
    auto* runtime = Engine::Runtime::TryCurrent();
    if (!runtime) return;

    for (const Engine::Light* light : Engine::Light::allLights())
        if (light->isActiveAndEnabled() && light->type == Engine::LightType::Directional) {
            _light = light;
            break;
        }

    for (Engine::Renderer* renderer : Engine::Renderer::allRenderers()) {
        if (!renderer->isVisible()) continue;
        const Engine::Material* material = renderer->renderMaterial();
        const Engine::Color color = material ? material->color() : Engine::Color(1, 1, 1, 1);
        // A model takes precedence: its renderer never reaches the primitive buckets, whatever
        // primitive it names.
        if (const Engine::ModelInstance* model = renderer->modelInstance()) {
            _models.Add(*model, color, renderer->castShadows);
            continue;
        }
        const Engine::PrimitiveMesh mesh = renderer->primitiveMesh();
        const auto kind = static_cast<size_t>(mesh);
        // Keeps the index within the bucket arrays, which have KindCount entries.
        if (mesh == Engine::PrimitiveMesh::None || kind >= PrimitiveMeshes::KindCount) continue;
        const Engine::GameObject& object = renderer->gameObject();
        Instance item{object.transform().localToWorldMatrix(), color};
        // An alpha of 1 is opaque and 0.5 is transparent; the small margin keeps a colour that is
        // only a rounding error below 1 in the opaque pass. Transparent primitives cast no shadow.
        const bool transparent = color.a < 0.999f;
        (transparent ? _transparent : _opaque)[kind].push_back(item);
        if (renderer->castShadows && !transparent) _casters[kind].push_back(item);
    }
}

// Passes on the same clock and play count as Render, so the two can be mixed freely from frame to
// frame. Without a camera the origin is the world's.
void SceneRenderer::Track() {
    if (!Engine::Runtime::TryCurrent()) return;
    const Engine::Camera* camera = Engine::Camera::main();
    const Engine::Vector3 origin = camera ? ConfettiOrigin(*camera) : Engine::Vector3(0);
    _confetti.Track(EffectSeconds(), Engine::VisualEffects::PlayCount(Engine::VisualEffect::Confetti),
                    origin);
}

// Sets neither a program nor any pass state, so the same code fills the shadow map and the screen
// with whatever the caller has set up.
void SceneRenderer::DrawBuckets(std::vector<Instance> (&buckets)[PrimitiveMeshes::KindCount]) {
    for (size_t k = 1; k < PrimitiveMeshes::KindCount; ++k) {
        const auto& items = buckets[k];
        if (items.empty()) continue;
        const auto kind = static_cast<Engine::PrimitiveMesh>(k);
        const int count = _meshes.Bind(kind);
        // One instanced draw per kind: the instance buffer holds each object's matrix and colour.
        glBindBuffer(GL_ARRAY_BUFFER, _meshes.InstanceBuffer(kind));
        // Replaces the whole storage, so one buffer per kind serves the caster, opaque and
        // transparent draws of a frame in turn; draws already issued still use the data they were
        // given.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(Instance)), items.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(items.size()));
    }
}

void SceneRenderer::Render(int width, int height) {
    _drawn = 0;
    Engine::Camera* camera = Engine::Camera::main();
    const Engine::Color sky = camera ? camera->backgroundColor : Engine::Color(0.192f, 0.302f, 0.475f, 1);
    // Without a camera the frame is just the sky: nothing is collected or tracked, and the drawn
    // count stays 0.
    if (!camera) {
        glViewport(0, 0, width, height);
        glClearColor(sky.r, sky.g, sky.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    Collect();
    const double seconds = EffectSeconds();
    _confetti.Track(seconds, Engine::VisualEffects::PlayCount(Engine::VisualEffect::Confetti),
                    ConfettiOrigin(*camera));
    // Must come after Collect, which empties the buckets, and before the culling and counting
    // below. The pieces join the opaque quads but not the casters, so they throw no shadow.
    _confetti.burst().Append(seconds, _opaque[static_cast<size_t>(Engine::PrimitiveMesh::Quad)]);

    // Stands in when the scene has no enabled directional light.
    Engine::Vector3 lightDirection = glm::normalize(Engine::Vector3(-0.3f, -1.0f, 0.4f));
    Engine::Vector3 lightColor(0.8f, 0.8f, 0.8f);
    if (const auto* light = _light) {
        lightDirection = light->transform().forward();
        lightColor = Engine::Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
    }
    // Ambient and a full-on light add up to about 1.1, so lit colours rarely clip to white.
    const Engine::Vector3 ambient = Engine::Vector3(0.3f) + 0.2f * Engine::Vector3(sky.r, sky.g, sky.b);
    const Engine::Matrix4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    // Without shadows the light's matrix sends every point outside the map, where everything is lit.
    Engine::Matrix4 lightViewProjection = glm::translate(Engine::Matrix4(1), Engine::Vector3(4)) *
                                          glm::scale(Engine::Matrix4(1), Engine::Vector3(0));

    // What lies wholly outside the view is not drawn; for the shadow pass, outside the light's box.
    const auto view = ClipPlanes(viewProjection);
    // Only the on-screen lists are cut to the view. The casters are separate copies, culled
    // against the light's box, so an object out of view can still throw its shadow into it.
    for (auto& bucket : _opaque) Cull(bucket, view);
    for (auto& bucket : _transparent) Cull(bucket, view);
    for (const auto& bucket : _opaque) _drawn += static_cast<int>(bucket.size());
    for (const auto& bucket : _transparent) _drawn += static_cast<int>(bucket.size());
    _models.CullView(view);
    _drawn += _models.drawnCount();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Depth writes must be on before the clear below, because glClear leaves the depth buffer
    // alone while they are off.
    glDepthMask(GL_TRUE);
    if (_options.shadows) {
        // The inverse leads from clip space back to the world, which is how the light's matrix can
        // be fitted to what the camera sees.
        lightViewProjection = FitLightToView(glm::inverse(viewProjection), lightDirection);
        const auto box = ClipPlanes(lightViewProjection);
        for (auto& bucket : _casters) Cull(bucket, box);
        _models.CullCasters(box);
        _shadowMap.Begin(lightViewProjection);
        DrawBuckets(_casters);
        _models.DrawCasters(lightViewProjection);
        _shadowMap.End(width, height);
    } else {
        glViewport(0, 0, width, height);
    }
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The unit must match the value given to uShadowMap and the unit unbound at the end.
    _shadowMap.BindTexture(1);

    // glUniform calls write to the program in use, so this comes first.
    _shader.Use();
    glUniformMatrix4fv(_shader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(_shader.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    glUniform3fv(_shader.Uniform("uLightDirection"), 1, glm::value_ptr(lightDirection));
    glUniform3fv(_shader.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(_shader.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform1i(_shader.Uniform("uShadowMap"), 1);
    DrawBuckets(_opaque);
    const SceneLighting lighting{viewProjection, lightViewProjection, lightDirection, lightColor, ambient};
    _models.DrawOpaque(lighting);
    // Water comes after the opaque objects and before the transparent ones. It is given the point
    // where the view meets its level, at most 40 units ahead.
    if (_options.water)
        _water.Draw(ViewFocus(*camera, WaterSurface::Level, 40), static_cast<float>(seconds), lighting);
    // The model and water draws may have left another program in use. The uniforms set above
    // belong to this program and still hold, so they are not sent again.
    _shader.Use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but write none, so they do
    // not cut away others drawn later behind them.
    glDepthMask(GL_FALSE);
    DrawBuckets(_transparent);
    _models.DrawTransparent(lighting);
    glDepthMask(GL_TRUE);
    // Leaves no vertex array or shadow texture bound and unit 0 active, so that later GL code does
    // not change or sample them by accident.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace App::Desktop
