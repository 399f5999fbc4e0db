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

// Every member is handed to GL as floats, the joint indices included; the skinned shader turns
// those back into integers. A change of type here needs the matching component count in
// UploadMerged.
struct Vertex {
    Engine::Vector3 position;
    Engine::Vector3 normal;
    Engine::Vector2 uv;
    Engine::Vector4 color;
    Engine::Vector4 joints;
    Engine::Vector4 weights;
};

// Primitives of one mesh drawn as one.
struct Merged {
    unsigned texture;
    bool skinned;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// The positions decide how many vertices are added; a shorter attribute array is filled up with
// neutral values instead of being read past its end.
void Append(Merged& group, const Engine::ModelPrimitive& p, const Engine::Color& material) {
    // Indices count from the start of their own primitive, so they are shifted by what the group
    // already holds: after 24 vertices, index 3 becomes 27.
    const auto base = static_cast<std::uint32_t>(group.vertices.size());
    const Engine::Vector4 tint(material.r, material.g, material.b, material.a);
    for (size_t i = 0; i < p.positions.size(); ++i) {
        Vertex& v = group.vertices.emplace_back();
        v.position = p.positions[i];
        v.normal = i < p.normals.size() ? p.normals[i] : Engine::Vector3(0);
        v.uv = i < p.uvs.size() ? p.uvs[i] : Engine::Vector2(0);
        v.color = (i < p.colors.size() ? p.colors[i] : Engine::Vector4(1)) * tint;
        v.joints = i < p.joints.size() ? Engine::Vector4(p.joints[i]) : Engine::Vector4(0);
        v.weights = i < p.weights.size() ? p.weights[i] : Engine::Vector4(0);
    }
    for (std::uint32_t index : p.indices) group.indices.push_back(base + index);
}

// Records the buffer bound to GL_ARRAY_BUFFER into the bound vertex array, so both must be bound
// before the call.
void Attribute(GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offset));
}

unsigned UploadTexture(int width, int height, const void* rgba) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The pixel rows are read as tightly packed, without padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads mipmaps; without these levels the texture would be
    // incomplete and could not be sampled properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Needs a current GL context. The shared white texture is not listed in model.textures, so it
// outlives the models that use it.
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

// Leaves the new vertex array bound; Upload unbinds it once all meshes are done.
GpuPrimitive UploadMerged(const Merged& group, int slot) {
    GpuPrimitive p;
    p.slot = slot;
    p.skinned = group.skinned;
    p.texture = group.texture;
    Engine::Vector3 low(0), high(0);
    if (!group.vertices.empty()) low = high = group.vertices.front().position;
    for (const auto& v : group.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    // The centre is the middle of the bounding box and the radius reaches the farthest vertex. For
    // a box mesh from (0, 0, 0) to (4, 2, 4), that is centre (2, 1, 2) and radius 3. An empty
    // group keeps a radius of 0 at the origin.
    p.centre = (low + high) * 0.5f;
    for (const auto& v : group.vertices) p.radius = std::max(p.radius, glm::distance(v.position, p.centre));

    glGenVertexArrays(1, &p.vao);
    glBindVertexArray(p.vao);
    glGenBuffers(1, &p.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, p.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(group.vertices.size() * sizeof(Vertex)),
                 group.vertices.data(), GL_STATIC_DRAW);
    // These locations must match the layout qualifiers in the shaders; 1 to 5 are left free for
    // the per-instance matrix and tint.
    Attribute(0, 3, offsetof(Vertex, position));
    Attribute(6, 3, offsetof(Vertex, normal));
    Attribute(7, 2, offsetof(Vertex, uv));
    Attribute(8, 4, offsetof(Vertex, color));
    Attribute(9, 4, offsetof(Vertex, joints));
    Attribute(10, 4, offsetof(Vertex, weights));
    glGenBuffers(1, &p.indices);
    // The vertex array remembers this binding, which is how a later draw finds its indices by
    // binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(group.indices.size() * sizeof(std::uint32_t)), group.indices.data(),
                 GL_STATIC_DRAW);
    p.indexCount = static_cast<int>(group.indices.size());
    glGenBuffers(1, &p.instances);
    // The instance buffer must be bound before its attributes are set up. It has no contents yet;
    // the renderer fills it before each draw.
    glBindBuffer(GL_ARRAY_BUFFER, p.instances);
    BindInstanceAttributes();
    return p;
}

}  // namespace

ModelMeshes::ModelMeshes() {
    // Sampling white multiplies by one, so meshes without a texture go through the same shader
    // with their colours unchanged.
    const unsigned char white[4] = {255, 255, 255, 255};
    _white = UploadTexture(1, 1, white);
}

ModelMeshes::~ModelMeshes() {
    Clear();
    glDeleteTextures(1, &_white);
}

// Slots start again from 0 afterwards, so references from Get and lists indexed by slot must be
// dropped along with the uploads.
void ModelMeshes::Clear() {
    for (auto& [model, entry] : _models) Release(*entry.gpu);
    _models.clear();
    _primitiveCount = 0;
}

const GpuModel& ModelMeshes::Get(const Engine::Model& model) {
    auto found = _models.find(&model);
    // The key is only an address, which another model may come to occupy, so the path must match
    // too before an upload is reused.
    if (found != _models.end() && found->second.path == model.path()) return *found->second.gpu;
    if (found != _models.end()) Release(*found->second.gpu);
    auto gpu = std::make_unique<GpuModel>(Upload(model));
    // The GpuModel lives on the heap, so this reference survives growth of the map; it ends with
    // Clear or when the entry is replaced.
    const GpuModel& result = *gpu;
    _models[&model] = Entry{model.path(), std::move(gpu)};
    return result;
}

GpuModel ModelMeshes::Upload(const Engine::Model& model) {
    GpuModel gpu;
    // One skin over the limit switches off skinned drawing for the whole model: 48 joints pass, 49
    // do not. Its meshes are uploaded all the same, and those without skinning still draw.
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
        // Primitives that differ only in their material's colour become one draw: the colour goes into
        // their vertices. Only a texture or skinning keeps primitives apart.
        std::vector<Merged> groups;
        for (const auto& source : mesh.primitives) {
            Engine::Color color{1, 1, 1, 1};
            unsigned texture = _white;
            // A missing or out-of-range material leaves the primitive white and untextured instead
            // of failing.
            if (source.material >= 0 && source.material < static_cast<int>(model.materials.size())) {
                const auto& material = model.materials[static_cast<size_t>(source.material)];
                color = material.baseColor;
                const int index = material.baseColorTexture;
                if (index >= 0 && index < static_cast<int>(gpu.textures.size()))
                    texture = gpu.textures[static_cast<size_t>(index)];
            }
            const bool skinned = !source.weights.empty();
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Merged& g) {
                return g.texture == texture && g.skinned == skinned;
            });
            // The insertion may move the groups, so the iterator it returns replaces the old one.
            if (group == groups.end()) group = groups.insert(groups.end(), Merged{texture, skinned, {}, {}});
            Append(*group, source, color);
        }
        // Each merged group, not each source primitive, takes the next slot, and the numbering
        // runs on across models.
        for (const Merged& group : groups) out.primitives.push_back(UploadMerged(group, _primitiveCount++));
    }
    // Without this, a later element buffer binding would change the last primitive's vertex array.
    glBindVertexArray(0);
    for (size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].mesh >= 0) gpu.meshNodes.push_back(static_cast<int>(i));
    return gpu;
}

}  // namespace App::Desktop
