// Vertices are interleaved in one buffer per primitive; absent attributes take neutral values (white,
// no weights, a zero normal that the shaders replace with the face's own).
#include "app/desktop/ModelMeshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "app/desktop/PrimitiveMeshes.h"
#include "engine/services/Log.h"

namespace App::Desktop {
namespace {

struct Vertex {
    Engine::Vector3 position;
    Engine::Vector3 normal;
    Engine::Vector2 uv;
    Engine::Vector4 color;
    Engine::Vector4 joints;
    Engine::Vector4 weights;
};

std::vector<Vertex> Interleave(const Engine::ModelPrimitive& p) {
    std::vector<Vertex> out(p.positions.size());
    for (size_t i = 0; i < out.size(); ++i) {
        Vertex& v = out[i];
        v.position = p.positions[i];
        v.normal = i < p.normals.size() ? p.normals[i] : Engine::Vector3(0);
        v.uv = i < p.uvs.size() ? p.uvs[i] : Engine::Vector2(0);
        v.color = i < p.colors.size() ? p.colors[i] : Engine::Vector4(1);
        v.joints = i < p.joints.size() ? Engine::Vector4(p.joints[i]) : Engine::Vector4(0);
        v.weights = i < p.weights.size() ? p.weights[i] : Engine::Vector4(0);
    }
    return out;
}

void Attribute(GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offset));
}

unsigned UploadTexture(int width, int height, const void* rgba) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void Release(GpuModel& model) {
    for (auto& mesh : model.meshes)
        for (auto& p : mesh.primitives) {
            glDeleteBuffers(1, &p.vertices);
            glDeleteBuffers(1, &p.indices);
            glDeleteBuffers(1, &p.instances);
            glDeleteVertexArrays(1, &p.vao);
        }
    if (!model.textures.empty())
        glDeleteTextures(static_cast<GLsizei>(model.textures.size()), model.textures.data());
    model = {};
}

}  // namespace

ModelMeshes::ModelMeshes() {
    const unsigned char white[4] = {255, 255, 255, 255};
    _white = UploadTexture(1, 1, white);
}

ModelMeshes::~ModelMeshes() {
    Clear();
    glDeleteTextures(1, &_white);
}

void ModelMeshes::Clear() {
    for (auto& [model, entry] : _models) Release(*entry.gpu);
    _models.clear();
    _primitiveCount = 0;
}

const GpuModel& ModelMeshes::Get(const Engine::Model& model) {
    auto found = _models.find(&model);
    if (found != _models.end() && found->second.path == model.path()) return *found->second.gpu;
    if (found != _models.end()) Release(*found->second.gpu);
    auto gpu = std::make_unique<GpuModel>(Upload(model));
    const GpuModel& result = *gpu;
    _models[&model] = Entry{model.path(), std::move(gpu)};
    return result;
}

GpuModel ModelMeshes::Upload(const Engine::Model& model) {
    GpuModel gpu;
    for (const auto& skin : model.skins)
        if (static_cast<int>(skin.joints.size()) > MaxSkinJoints) {
            Engine::Log::Error(
                "Model '{}': skin '{}' has {} joints, more than the {} the renderer draws; its "
                "skinned meshes are not drawn.",
                model.path(), skin.name, skin.joints.size(), MaxSkinJoints);
            gpu.skinsDrawable = false;
        }
    for (const auto& texture : model.textures)
        gpu.textures.push_back(UploadTexture(texture.width, texture.height, texture.rgba.data()));

    for (const auto& mesh : model.meshes) {
        GpuMesh& out = gpu.meshes.emplace_back();
        for (const auto& source : mesh.primitives) {
            GpuPrimitive& p = out.primitives.emplace_back();
            p.slot = _primitiveCount++;
            p.skinned = !source.weights.empty();
            if (source.material >= 0 && source.material < static_cast<int>(model.materials.size())) {
                const auto& material = model.materials[static_cast<size_t>(source.material)];
                p.baseColor = material.baseColor;
                const int texture = material.baseColorTexture;
                if (texture >= 0 && texture < static_cast<int>(gpu.textures.size()))
                    p.texture = gpu.textures[static_cast<size_t>(texture)];
            }
            if (!p.texture) p.texture = _white;

            Engine::Vector3 low(0), high(0);
            if (!source.positions.empty()) low = high = source.positions.front();
            for (const auto& v : source.positions) {
                low = glm::min(low, v);
                high = glm::max(high, v);
            }
            p.centre = (low + high) * 0.5f;
            for (const auto& v : source.positions) p.radius = std::max(p.radius, glm::distance(v, p.centre));

            const std::vector<Vertex> vertices = Interleave(source);
            glGenVertexArrays(1, &p.vao);
            glBindVertexArray(p.vao);
            glGenBuffers(1, &p.vertices);
            glBindBuffer(GL_ARRAY_BUFFER, p.vertices);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                         vertices.data(), GL_STATIC_DRAW);
            Attribute(0, 3, offsetof(Vertex, position));
            Attribute(6, 3, offsetof(Vertex, normal));
            Attribute(7, 2, offsetof(Vertex, uv));
            Attribute(8, 4, offsetof(Vertex, color));
            Attribute(9, 4, offsetof(Vertex, joints));
            Attribute(10, 4, offsetof(Vertex, weights));
            glGenBuffers(1, &p.indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(source.indices.size() * sizeof(std::uint32_t)),
                         source.indices.data(), GL_STATIC_DRAW);
            p.indexCount = static_cast<int>(source.indices.size());
            glGenBuffers(1, &p.instances);
            glBindBuffer(GL_ARRAY_BUFFER, p.instances);
            BindInstanceAttributes();
        }
    }
    glBindVertexArray(0);
    for (size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].mesh >= 0) gpu.meshNodes.push_back(static_cast<int>(i));
    return gpu;
}

}  // namespace App::Desktop
