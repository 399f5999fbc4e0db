// Collects visible mesh renderers into one bucket per primitive kind, then draws each bucket with the
// primitive's vertex array bound once. Face normals come from screen-space derivatives (flat shading).
#include "app/desktop/SceneRenderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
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

constexpr const char* FragmentSource = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    // The world is left-handed (+Z forward): screen-right by screen-up points away from the viewer.
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse);
    fragColor = vec4(lit, vColor.a);
}
)";

}  // namespace

SceneRenderer::SceneRenderer() : _shader(VertexSource, FragmentSource) {}

void SceneRenderer::Collect() {
    for (auto& b : _opaque) b.clear();
    for (auto& b : _transparent) b.clear();
    auto* runtime = Engine::Runtime::TryCurrent();
    if (!runtime) return;
    auto add = [&](const Engine::Renderer& renderer, Engine::PrimitiveMesh mesh) {
        const auto kind = static_cast<size_t>(mesh);
        if (mesh == Engine::PrimitiveMesh::None || kind >= PrimitiveMeshes::KindCount) return;
        const Engine::Material* material = renderer.renderMaterial();
        const Engine::Color color = material ? material->color() : Engine::Color(1, 1, 1, 1);
        Item item{renderer.gameObject().transform().localToWorldMatrix(), color};
        (color.a < 0.999f ? _transparent : _opaque)[kind].push_back(item);
    };
    for (auto* renderer : runtime->FindObjectsOfType<Engine::MeshRenderer>()) {
        if (!renderer->isVisible()) continue;
        if (const auto* filter = renderer->GetComponent<Engine::MeshFilter>()) add(*renderer, filter->mesh);
    }
    // Characters: the shape of their skinned renderer, posed by the renderer's object.
    for (auto* renderer : runtime->FindObjectsOfType<Engine::SkinnedMeshRenderer>())
        if (renderer->isVisible()) add(*renderer, renderer->sharedMesh);
}

void SceneRenderer::DrawBuckets(bool transparent) {
    static_assert(sizeof(Item) == sizeof(float) * 20, "the instance layout is a matrix and a colour");
    auto& buckets = transparent ? _transparent : _opaque;
    for (size_t k = 1; k < PrimitiveMeshes::KindCount; ++k) {
        const auto& items = buckets[k];
        if (items.empty()) continue;
        const auto kind = static_cast<Engine::PrimitiveMesh>(k);
        const int count = _meshes.Bind(kind);
        // One instanced draw per kind: the instance buffer holds each object's matrix and colour.
        glBindBuffer(GL_ARRAY_BUFFER, _meshes.InstanceBuffer(kind));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(Item)), items.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(items.size()));
        _drawn += static_cast<int>(items.size());
    }
}

void SceneRenderer::Render(int width, int height) {
    _drawn = 0;
    glViewport(0, 0, width, height);
    Engine::Camera* camera = Engine::Camera::main();
    const Engine::Color sky = camera ? camera->backgroundColor : Engine::Color(0.192f, 0.302f, 0.475f, 1);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;

    Collect();
    Engine::Vector3 lightDirection = glm::normalize(Engine::Vector3(-0.3f, -1.0f, 0.4f));
    Engine::Vector3 lightColor(0.8f, 0.8f, 0.8f);
    for (auto* light : Engine::FindObjectsOfType<Engine::Light>()) {
        if (!light->enabled() || light->type != Engine::LightType::Directional) continue;
        lightDirection = light->transform().forward();
        lightColor = Engine::Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
        break;
    }
    const Engine::Vector3 ambient = Engine::Vector3(0.35f) + 0.25f * Engine::Vector3(sky.r, sky.g, sky.b);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _shader.Use();
    const Engine::Matrix4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    glUniformMatrix4fv(_shader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(_shader.Uniform("uLightDirection"), 1, glm::value_ptr(lightDirection));
    glUniform3fv(_shader.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(_shader.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    DrawBuckets(false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBuckets(true);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace App::Desktop
