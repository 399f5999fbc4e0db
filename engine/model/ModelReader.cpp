// tinygltf parses the file; this turns its model into ours, checking every reference on the way.
#define TINYGLTF_IMPLEMENTATION
// Kept to this file, so that programs decoding images themselves link their own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include "engine/model/ModelReader.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/model/GltfAccessors.h"

namespace Engine {

namespace {

namespace tg = tinygltf;
using Gltf::CheckIndex;
using Gltf::Fail;
using Gltf::ReadAccessor;

// 268,435,456 bytes, applied to the model file and to each external file on its own. The limit
// also keeps a model's size below 2^32, which the cast to `unsigned` in Load relies on.
constexpr size_t kMaxFileBytes = size_t{256} << 20;
// With four bytes per pixel this bounds one decoded picture at 4096 * 4096 * 4 = 67,108,864 bytes.
constexpr int kMaxImageSide = 4096;
constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

// External files: only below the model's folder, never written; no shell expansion of names.
struct FileAccess {
    std::filesystem::path folder;  // empty: no external files at all
};

// Compares resolved paths, not spelled ones: weakly_canonical removes ".." and follows links
// first. With folder /m/tree, the name /m/tree/../x.bin resolves to /m/x.bin, whose relative form
// ../x.bin starts with ".." and is refused. The folder must itself be canonical for this to work,
// as ReadModelFile makes it. A path that cannot be resolved counts as outside.
bool Inside(const FileAccess& access, const std::string& path) {
    if (access.folder.empty()) return false;
    std::error_code error;
    auto full = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    auto relative = full.lexically_relative(access.folder);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

// `user` is the FileAccess that Load registers with the callbacks. A file outside the folder is
// reported as not existing, and the error_code overload turns a failed lookup into false instead
// of an exception.
bool Exists(const std::string& path, void* user) {
    std::error_code error;
    return Inside(*static_cast<FileAccess*>(user), path) && std::filesystem::is_regular_file(path, error);
}

std::string Expand(const std::string& path, void*) {
    return path;
}

// Repeats the folder check, so it does not depend on Exists having been called before it. `err`
// may be null; the other failures return false without a message.
bool ReadWhole(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    if (!Inside(*static_cast<FileAccess*>(user), path)) {
        if (err) *err += "external file outside the model's folder: " + path + "\n";
        return false;
    }
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // Tested before the resize, so a huge file costs no memory.
    if (error || size > kMaxFileBytes) return false;
    std::ifstream in(path, std::ios::binary);
    out->resize(static_cast<size_t>(size));
    // A file that could not be opened, or that gives fewer bytes than its size promised, leaves
    // the stream failed and so returns false.
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size)));
}

bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Decodes to 8-bit RGBA, refusing pictures too large to be a texture before any pixel is allocated.
bool LoadImage(tg::Image* image, const int, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
    int width = 0, height = 0, channels = 0;
    // Reads only the picture's header. The sides are known here, before the decoder reserves width
    // * height * 4 bytes.
    if (!stbi_info_from_memory(bytes, size, &width, &height, &channels) || width <= 0 || height <= 0 ||
        width > kMaxImageSide || height > kMaxImageSide) {
        if (err) *err += "an image is unreadable or larger than 4096x4096\n";
        return false;
    }
    // The final 4 makes stb expand any source format to RGBA. `channels` still receives the count
    // stored in the picture, which is why the component count below is set to 4 and not taken from
    // it.
    unsigned char* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (!pixels) {
        if (err) *err += "an image cannot be decoded\n";
        return false;
    }
    image->width = width;
    image->height = height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The cast comes first so that the whole product is computed in size_t. ReadTextures later
    // tests for exactly this size, 4 components and 8 bits.
    image->image.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    // The pixels belong to stb and have just been copied, so they go back through its own release
    // function.
    stbi_image_free(pixels);
    return true;
}

// glTF is right-handed (+Y up, +Z the asset's front, +X its left); the world is left-handed with +X right.
// Mirroring x keeps up and front and puts the asset's right hand on the world's right.
Vector3 Mirrored(Vector3 v) {
    return {-v.x, v.y, v.z};
}
// A mirror in x flips the axis's x and also reverses the sense of the turn; together x keeps its
// sign and y and z change theirs. A quarter turn about y, (w 0.707, y 0.707), takes +z to +x; it
// becomes (w 0.707, y -0.707), which takes +z to -x. The constructor takes w first.
Quaternion Mirrored(const Quaternion& q) {
    return {q.w, q.x, -q.y, -q.z};
}
// The flip is its own inverse, so this is the same transform expressed in mirrored coordinates.
// The product of two mirrored matrices equals the mirrored product, which lets node and inverse
// bind matrices be converted separately and still fit together.
Matrix4 Mirrored(const Matrix4& m) {
    const Matrix4 flip = glm::scale(Matrix4(1.f), Vector3(-1, 1, 1));
    return flip * m * flip;
}

// Turns one parsed model into ours, stage by stage. It borrows the parsed model and the name used
// in messages, so both must outlive it. Code following a failed check uses the value as if it were
// valid, and so counts on Fail not returning.
class Converter {
public:
    Converter(const tg::Model& in, const std::string& file) : _in(in), _file(file) {}

    // The order matters: primitives check their material against the materials already converted,
    // nodes check their mesh against the meshes, and skins and animation channels check their
    // nodes. CheckSkinnedMeshes needs meshes, nodes and skins together.
    std::unique_ptr<Model> Run() {
        _out = std::make_unique<Model>();
        ReadTextures();
        ReadMaterials();
        ReadMeshes();
        ReadNodes();
        ReadSkins();
        CheckSkinnedMeshes();
        ReadAnimations();
        return std::move(_out);
    }

private:
    // Makes one texture per image, in the same order, so an image index can be used directly as a
    // texture index. An unusable image still takes its place; leaving it out would shift all later
    // indices.
    void ReadTextures() {
        for (const tg::Image& image : _in.images) {
            ModelTexture& texture = _out->textures.emplace_back();
            if (image.component != 4 || image.bits != 8 ||
                image.image.size() != static_cast<size_t>(image.width) * image.height * 4)
                continue;  // left empty: the material draws with its colour alone
            texture.width = image.width;
            texture.height = image.height;
            texture.rgba = image.image;
        }
    }

    void ReadMaterials() {
        for (size_t i = 0; i < _in.materials.size(); ++i) {
            const tg::Material& material = _in.materials[i];
            ModelMaterial& out = _out->materials.emplace_back();
            out.name = material.name;
            const auto& factor = material.pbrMetallicRoughness.baseColorFactor;
            if (factor.size() == 4)
                out.baseColor = {static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                                 static_cast<float>(factor[2]), static_cast<float>(factor[3])};
            // A negative index means that the material has no texture, and baseColorTexture keeps
            // its default.
            const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
            if (texture < 0) continue;
            const std::string what = "material " + std::to_string(i) + ": texture";
            CheckIndex(_file, texture, _in.textures.size(), what);
            // glTF goes from material to texture to image; the middle step is dropped here. If a
            // material names texture 2 and that texture's source is image 0, 0 is stored.
            const int source = _in.textures[texture].source;
            if (source >= 0) {
                CheckIndex(_file, source, _in.images.size(), what + " image");
                out.baseColorTexture = source;
            }
        }
    }

    template <typename V>
    std::vector<V> Attribute(const tg::Primitive& primitive, const char* name, size_t vertices,
                             std::initializer_list<int> types, std::initializer_list<int> components,
                             const std::string& where) {
        // A missing attribute gives an empty vector, which is not an error here; ReadPrimitive
        // tests for the one it requires before asking for it.
        auto found = primitive.attributes.find(name);
        if (found == primitive.attributes.end()) return {};
        auto read = ReadAccessor(_in, found->second, types, components, _file, where + ": " + name);
        // SIZE_MAX stands for "no count expected yet". It is passed for POSITION, whose count then
        // becomes the one that the other attributes must match.
        if (vertices != SIZE_MAX && read.count != vertices)
            Fail(_file, where + ": " + name + " has " + std::to_string(read.count) + " entries for " +
                            std::to_string(vertices) + " vertices");
        // Four-part vectors read from three-part data start at 1, so the part the file lacks stays
        // 1: a colour (0.2, 0.4, 0.6) becomes (0.2, 0.4, 0.6, 1), fully opaque. Otherwise the
        // start value is 0.
        std::vector<V> out(read.count, V(V::length() == 4 && read.width == 3 ? 1 : 0));
        for (size_t i = 0; i < read.count; ++i)
            for (int c = 0; c < std::min<int>(read.width, V::length()); ++c)
                out[i][c] = static_cast<typename V::value_type>(read.values[i * read.width + c]);
        return out;
    }

    void ReadMeshes() {
        for (size_t m = 0; m < _in.meshes.size(); ++m) {
            ModelMesh& mesh = _out->meshes.emplace_back();
            mesh.name = _in.meshes[m].name;
            for (size_t p = 0; p < _in.meshes[m].primitives.size(); ++p)
                mesh.primitives.push_back(
                    ReadPrimitive(_in.meshes[m].primitives[p],
                                  "mesh " + std::to_string(m) + " primitive " + std::to_string(p)));
        }
    }

    ModelPrimitive ReadPrimitive(const tg::Primitive& in, const std::string& where) {
        // A mode of -1 means that the file named none, for which glTF prescribes triangles.
        if (in.mode != -1 && in.mode != TINYGLTF_MODE_TRIANGLES)
            Fail(_file, where + ": only triangles are supported");
        ModelPrimitive out;
        if (!in.attributes.count("POSITION")) Fail(_file, where + ": no POSITION attribute");
        out.positions = Attribute<Vector3>(in, "POSITION", SIZE_MAX, {TINYGLTF_TYPE_VEC3}, {kFloat}, where);
        const size_t n = out.positions.size();
        for (Vector3& p : out.positions) p = Mirrored(p);
        out.normals = Attribute<Vector3>(in, "NORMAL", n, {TINYGLTF_TYPE_VEC3}, {kFloat}, where);
        for (Vector3& v : out.normals) v = Mirrored(v);
        out.uvs =
            Attribute<Vector2>(in, "TEXCOORD_0", n, {TINYGLTF_TYPE_VEC2}, {kFloat, kUByte, kUShort}, where);
        out.colors = Attribute<Vector4>(in, "COLOR_0", n, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                                        {kFloat, kUByte, kUShort}, where);
        out.joints =
            Attribute<glm::u16vec4>(in, "JOINTS_0", n, {TINYGLTF_TYPE_VEC4}, {kUByte, kUShort}, where);
        out.weights =
            Attribute<Vector4>(in, "WEIGHTS_0", n, {TINYGLTF_TYPE_VEC4}, {kFloat, kUByte, kUShort}, where);
        // Both sizes are either 0 or the vertex count by now, so a difference means that one
        // attribute is present without the other.
        if (out.joints.size() != out.weights.size())
            Fail(_file, where + ": JOINTS_0 and WEIGHTS_0 come together");
        // Weights are scaled to a sum of 1, since a skinned position is a weighted sum and would
        // otherwise grow or shrink: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A vertex whose sum
        // is not positive follows its first joint alone, which also avoids dividing by zero.
        for (Vector4& w : out.weights) {
            float sum = w.x + w.y + w.z + w.w;
            w = sum > 0 ? w / sum : Vector4(1, 0, 0, 0);
        }
        if (in.indices >= 0) {
            auto read = ReadAccessor(_in, in.indices, {TINYGLTF_TYPE_SCALAR}, {kUByte, kUShort, kUInt}, _file,
                                     where + ": indices");
            out.indices.reserve(read.count);
            for (double index : read.values) {
                // Compared while still a double, which holds every 32-bit index exactly, so the
                // narrowing below cannot change the value. With 24 vertices, 23 is the last index
                // accepted.
                if (index >= static_cast<double>(n))
                    Fail(_file, where + ": an index points past the vertices");
                out.indices.push_back(static_cast<std::uint32_t>(index));
            }
        } else {
            // Without an index list the vertices are used in file order, three to a triangle.
            // Writing the indices out gives both kinds of primitive the same form from here on.
            for (size_t i = 0; i < n; ++i) out.indices.push_back(static_cast<std::uint32_t>(i));
        }
        // Guarantees whole triangles for the corner swap below. An empty list passes.
        if (out.indices.size() % 3 != 0) Fail(_file, where + ": the triangle list does not divide by three");
        // The mirror turns the winding around; swapping two corners keeps front faces counter-clockwise.
        for (size_t i = 0; i + 2 < out.indices.size(); i += 3)
            std::swap(out.indices[i + 1], out.indices[i + 2]);
        // A negative material means none and is stored as it is.
        if (in.material >= 0) CheckIndex(_file, in.material, _out->materials.size(), where + ": material");
        out.material = in.material;
        return out;
    }

    void ReadNodes() {
        const size_t count = _in.nodes.size();
        // All nodes exist before the first is filled, because a node may name a child further down
        // the list and sets that child's parent at once. It also keeps the `node` reference valid
        // throughout the loop.
        _out->nodes.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const tg::Node& in = _in.nodes[i];
            ModelNode& node = _out->nodes[i];
            const std::string where = "node " + std::to_string(i);
            node.name = in.name;
            if (in.mesh >= 0) CheckIndex(_file, in.mesh, _out->meshes.size(), where + ": mesh");
            // Checked against the parsed skins, since ours are converted only after the nodes:
            // their joints are node indices.
            if (in.skin >= 0) CheckIndex(_file, in.skin, _in.skins.size(), where + ": skin");
            node.mesh = in.mesh;
            node.skin = in.skin;
            ReadTransform(in, node, where);
            // The scale needs no change: scaling along the axes gives the same result before or
            // after a mirror in x.
            node.translation = Mirrored(node.translation);
            node.rotation = Mirrored(node.rotation);
            for (int child : in.children) {
                CheckIndex(_file, child, count, where + ": child");
                // The parent field doubles as a "taken" mark, so a child listed twice by the same
                // node is refused as well as one claimed by two nodes.
                if (_out->nodes[child].parent >= 0 || static_cast<size_t>(child) == i)
                    Fail(_file, where + ": node " + std::to_string(child) + " has more than one parent");
                _out->nodes[child].parent = static_cast<int>(i);
                node.children.push_back(child);
            }
        }
        // With one parent each, a loop is a chain that never reaches a root.
        for (size_t i = 0; i < count; ++i) {
            // Climbs from each node towards its root. A chain without a loop has at most `count`
            // nodes, so taking more steps than that proves a loop. This has to be settled before
            // anything walks the hierarchy.
            int at = static_cast<int>(i);
            for (size_t steps = 0; at >= 0; ++steps, at = _out->nodes[at].parent)
                if (steps > count) Fail(_file, "node " + std::to_string(i) + " is its own ancestor");
        }
        // When the file names no default scene, the first one is used. Nodes outside the chosen
        // scene stay in `nodes`, so indices remain valid, but are not reached from `roots`.
        const int scene = _in.defaultScene >= 0 ? _in.defaultScene : 0;
        if (!_in.scenes.empty()) {
            CheckIndex(_file, scene, _in.scenes.size(), "the default scene");
            for (int root : _in.scenes[scene].nodes) {
                CheckIndex(_file, root, count, "scene node");
                if (_out->nodes[root].parent >= 0)
                    Fail(_file, "scene node " + std::to_string(root) + " has a parent");
                _out->roots.push_back(root);
            }
        } else {
            // A file without scenes shows everything: each node without a parent becomes a root.
            for (size_t i = 0; i < count; ++i)
                if (_out->nodes[i].parent < 0) _out->roots.push_back(static_cast<int>(i));
        }
    }

    // Fills the node with the file's values, not yet mirrored; ReadNodes does that afterwards.
    // Parts that the file leaves out keep the node's defaults.
    void ReadTransform(const tg::Node& in, ModelNode& node, const std::string& where) {
        if (in.matrix.size() == 16) {
            // Both sides store columns one after another, so number c * 4 + r is row r of column
            // c; the translation comes from numbers 12 to 14. Skew and perspective are taken out
            // only because decompose asks for them, and are then dropped.
            Matrix4 m;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(in.matrix[c * 4 + r]);
            glm::vec3 skew;
            glm::vec4 perspective;
            if (!glm::decompose(m, node.scale, node.rotation, node.translation, skew, perspective))
                Fail(_file, where + ": its matrix is not a transform");
            // A matrix replaces the separate translation, rotation and scale, which are not looked
            // at.
            return;
        }
        if (!in.matrix.empty()) Fail(_file, where + ": a matrix has 16 numbers");
        // Returns whether the part is given. An empty list means that it was left out, while any
        // other wrong length is an error, so the indexing below stays in range.
        auto check = [&](const std::vector<double>& v, size_t size, const char* name) {
            if (!v.empty() && v.size() != size) Fail(_file, where + ": " + name + " has the wrong size");
            return !v.empty();
        };
        if (check(in.translation, 3, "translation"))
            node.translation = Vector3(in.translation[0], in.translation[1], in.translation[2]);
        // glTF stores x, y, z, w but the constructor takes w first, hence index 3 at the front.
        // Normalizing makes up for rounding in the file, as a quaternion must have length 1 to be
        // a pure rotation.
        if (check(in.rotation, 4, "rotation"))
            node.rotation = glm::normalize(
                Quaternion(static_cast<float>(in.rotation[3]), static_cast<float>(in.rotation[0]),
                           static_cast<float>(in.rotation[1]), static_cast<float>(in.rotation[2])));
        if (check(in.scale, 3, "scale")) node.scale = Vector3(in.scale[0], in.scale[1], in.scale[2]);
    }

    void ReadSkins() {
        for (size_t s = 0; s < _in.skins.size(); ++s) {
            const tg::Skin& in = _in.skins[s];
            const std::string where = "skin " + std::to_string(s);
            ModelSkin& skin = _out->skins.emplace_back();
            skin.name = in.name;
            for (int joint : in.joints) {
                CheckIndex(_file, joint, _out->nodes.size(), where + ": joint");
                skin.joints.push_back(joint);
            }
            // Identity is what glTF prescribes when a skin brings no matrices of its own, and the
            // mirror would leave it unchanged, so such a skin is finished here.
            skin.inverseBindMatrices.assign(skin.joints.size(), Matrix4(1.f));
            if (in.inverseBindMatrices < 0) continue;
            auto read = ReadAccessor(_in, in.inverseBindMatrices, {TINYGLTF_TYPE_MAT4}, {kFloat}, _file,
                                     where + ": inverse bind matrices");
            // Surplus matrices are allowed and ignored; too few would make the copy below read
            // past the values.
            if (read.count < skin.joints.size())
                Fail(_file, where + ": fewer inverse bind matrices than joints");
            // Sixteen numbers per joint, column by column: k = 13 goes to column 3, row 1, the y
            // of the translation.
            for (size_t j = 0; j < skin.joints.size(); ++j)
                for (int k = 0; k < 16; ++k)
                    skin.inverseBindMatrices[j][k / 4][k % 4] = static_cast<float>(read.values[j * 16 + k]);
            // Joint matrices are built from mirrored nodes, so their inverse bind matrices must be
            // mirrored too; otherwise the two would not cancel in the bind pose and the mesh would
            // be distorted.
            for (Matrix4& m : skin.inverseBindMatrices) m = Mirrored(m);
        }
    }

    // A mesh does not know its skin; the node that draws it pairs the two. The check therefore
    // runs per node, and a mesh used with two skins is tested against both. All four joint numbers
    // must exist, even those with weight 0. Without a skin on the node the joint numbers are not
    // tested.
    void CheckSkinnedMeshes() {
        for (size_t i = 0; i < _out->nodes.size(); ++i) {
            const ModelNode& node = _out->nodes[i];
            if (node.mesh < 0) continue;
            const size_t joints = node.skin >= 0 ? _out->skins[node.skin].joints.size() : 0;
            for (const ModelPrimitive& primitive : _out->meshes[node.mesh].primitives)
                for (const glm::u16vec4& j : primitive.joints)
                    if (node.skin >= 0 && (j.x >= joints || j.y >= joints || j.z >= joints || j.w >= joints))
                        Fail(_file,
                             "node " + std::to_string(i) + ": a vertex names a joint its skin does not have");
        }
    }

    void ReadAnimations() {
        for (size_t a = 0; a < _in.animations.size(); ++a) {
            const tg::Animation& in = _in.animations[a];
            AnimationClip& clip = _out->clips.emplace_back();
            clip.name = in.name;
            for (size_t c = 0; c < in.channels.size(); ++c) {
                const std::string where = "animation " + std::to_string(a) + " channel " + std::to_string(c);
                // Skipped before ReadChannel, which would reject this path as unknown.
                if (in.channels[c].target_path == "weights") continue;  // morph targets are not drawn
                AnimationChannel channel = ReadChannel(in, in.channels[c], where);
                // Key times ascend, so the last is the channel's end, and the clip lasts as long
                // as its longest channel.
                if (!channel.times.empty()) clip.duration = std::max(clip.duration, channel.times.back());
                clip.channels.push_back(std::move(channel));
            }
        }
    }

    // Flattens a channel into one float per key time and a run of floats for the values: four per
    // rotation, three per translation or scale.
    AnimationChannel ReadChannel(const tg::Animation& animation, const tg::AnimationChannel& in,
                                 const std::string& where) {
        AnimationChannel out;
        CheckIndex(_file, in.target_node, _out->nodes.size(), where + ": node");
        CheckIndex(_file, in.sampler, animation.samplers.size(), where + ": sampler");
        out.node = in.target_node;
        if (in.target_path == "translation")
            out.path = AnimationPath::Translation;
        else if (in.target_path == "rotation")
            out.path = AnimationPath::Rotation;
        else if (in.target_path == "scale")
            out.path = AnimationPath::Scale;
        else
            Fail(_file, where + ": unknown target path \"" + in.target_path + "\"");
        const tg::AnimationSampler& sampler = animation.samplers[in.sampler];
        // An empty name counts as linear, glTF's default.
        if (sampler.interpolation == "STEP")
            out.interpolation = AnimationInterpolation::Step;
        else if (sampler.interpolation == "CUBICSPLINE")
            out.interpolation = AnimationInterpolation::CubicSpline;
        else if (sampler.interpolation.empty() || sampler.interpolation == "LINEAR")
            out.interpolation = AnimationInterpolation::Linear;
        else
            Fail(_file, where + ": unknown interpolation \"" + sampler.interpolation + "\"");

        auto times =
            ReadAccessor(_in, sampler.input, {TINYGLTF_TYPE_SCALAR}, {kFloat}, _file, where + ": times");
        const bool rotation = out.path == AnimationPath::Rotation;
        // Only rotations may come as small integers: their parts lie between -1 and 1, so glTF
        // allows them to be stored as normalized fractions.
        auto values = ReadAccessor(
            _in, sampler.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3},
            rotation ? std::initializer_list<int>{kFloat, kUByte, kUShort, TINYGLTF_COMPONENT_TYPE_BYTE,
                                                  TINYGLTF_COMPONENT_TYPE_SHORT}
                     : std::initializer_list<int>{kFloat},
            _file, where + ": values");
        // A cubic spline stores an incoming tangent, the value and an outgoing tangent for each
        // key. A rotation with 5 keys thus needs 15 entries, or 60 floats.
        const size_t perKey = out.interpolation == AnimationInterpolation::CubicSpline ? 3 : 1;
        if (values.count != times.count * perKey)
            Fail(_file, where + ": the value count does not match the key times");
        for (size_t i = 0; i < times.count; ++i) {
            const double t = times.values[i];
            // The finite test comes first because comparisons with NaN are false and would let it
            // through. Equal neighbouring times are accepted.
            if (!std::isfinite(t) || t < 0 || (i > 0 && t < times.values[i - 1]))
                Fail(_file, where + ": key times must be finite, not negative and ascending");
            out.times.push_back(static_cast<float>(t));
        }
        out.values.assign(values.values.begin(), values.values.end());
        // Mirrored as the nodes are: translations (and their tangents) in x, rotations in y and z.
        const size_t width = rotation ? 4 : 3;
        for (size_t i = 0; i < out.values.size(); ++i) {
            // Position within the entry: for a rotation, i = 5 gives 1, the y of the second entry,
            // and is negated. Tangents have the same width as values, so the count holds for
            // splines too. Scales are left alone.
            const size_t component = i % width;
            if (out.path == AnimationPath::Translation ? component == 0
                                                       : rotation && (component == 1 || component == 2))
                out.values[i] = -out.values[i];
        }
        return out;
    }

    const tg::Model& _in;
    const std::string& _file;
    // Filled by the Read methods and handed to the caller when Run ends.
    std::unique_ptr<Model> _out;
};

// tinygltf trusts a binary file's chunk lengths further than its own bounds checks reach: a chunk that
// runs past the end is read past the end. The container is walked first, so every chunk lies inside.
void CheckBinaryContainer(std::span<const std::uint8_t> bytes, const std::string& name) {
    // The file header holds the magic word, version and total length; a chunk header holds the
    // chunk's length and kind, four bytes each.
    constexpr size_t kHeader = 12, kChunkHeader = 8;
    constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON", little-endian
    // Copies the bytes because `at` need not be aligned for a 32-bit read. It does no bounds
    // check: callers first make sure that four bytes are there.
    const auto word = [&](size_t at) {
        std::uint32_t value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    };
    // The size test comes first, as both the magic comparison and word(8) read into the header.
    if (bytes.size() < kHeader + kChunkHeader || std::memcmp(bytes.data(), "glTF", 4) != 0)
        Fail(name, "not a readable glTF file: no binary glTF header");
    const size_t length = word(8);
    if (length > bytes.size()) Fail(name, "not a readable glTF file: shorter than its header says");
    // Each round advances by at least the 8 bytes of a chunk header, so even empty chunks cannot
    // keep the loop going forever.
    for (size_t at = kHeader; at < length;) {
        if (length - at < kChunkHeader) Fail(name, "not a readable glTF file: a chunk header is cut off");
        const size_t chunk = word(at);
        // Written as a subtraction so that a huge chunk length cannot overflow a sum. With length
        // 100 and at = 12, a chunk may hold at most 80 bytes; `at` then lands on 100 and the loop
        // ends.
        if (chunk > length - at - kChunkHeader)
            Fail(name, "not a readable glTF file: a chunk runs past the end of the file");
        if (at == kHeader && word(at + 4) != kJsonChunk)
            Fail(name, "not a readable glTF file: the first chunk is not JSON");
        at += kChunkHeader + chunk;
    }
}

// The common path of both entry points: walk the container if binary, let tinygltf parse, then
// convert. Callers must have limited the size already.
std::unique_ptr<Model> Load(const std::string& name, FileAccess& access, std::span<const std::uint8_t> bytes,
                            bool binary) {
    if (binary) CheckBinaryContainer(bytes, name);
    tg::TinyGLTF loader;
    // The callbacks keep a pointer to `access`, which must live until parsing ends. They and the
    // image loader are set beforehand because tinygltf loads buffers and pictures while it parses.
    loader.SetFsCallbacks({&Exists, &Expand, &ReadWhole, &NoWrite, &access});
    loader.SetImageLoader(&LoadImage, nullptr);
    tg::Model model;
    std::string error, warning;
    const std::string base = access.folder.string();
    const auto size = static_cast<unsigned>(bytes.size());
    bool ok = false;
    // Covers the parsing alone; what the Converter reports further down passes to the caller
    // untouched.
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), size, base)
                    : loader.LoadASCIIFromString(&model, &error, &warning,
                                                 reinterpret_cast<const char*>(bytes.data()), size, base);
    } catch (const std::exception& e) {
        error = e.what();  // the JSON parser's own errors on wrongly typed values
    }
    // Messages gathered during parsing end in line breaks, as those from the callbacks above do;
    // they are trimmed so that the text fits on one line.
    if (!ok) {
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        Fail(name, "not a readable glTF file" + (error.empty() ? std::string() : ": " + error));
    }
    // The parsed model is local to this function, which suffices because the Converter refers to
    // it only until Run returns.
    return Converter(model, name).Run();
}

}  // namespace

// `file` is where the bytes are, `name` only what messages call it. The size is tested before the
// buffer is allocated.
std::unique_ptr<Model> ReadModelFile(const std::filesystem::path& file, const std::string& name) {
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    if (error) Fail(name, "cannot be read");
    if (size > kMaxFileBytes) Fail(name, "larger than 256 MB");
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        Fail(name, "cannot be read");
    // Made canonical to match the resolved paths that Inside compares with it. External buffers
    // and pictures may lie in this folder or below it.
    FileAccess access{std::filesystem::weakly_canonical(file.parent_path(), error)};
    // Exactly ".glb" selects the binary form; any other extension is parsed as JSON text.
    return Load(name, access, bytes, file.extension() == ".glb");
}

std::unique_ptr<Model> ReadModelBytes(std::span<const std::uint8_t> bytes, bool binary,
                                      const std::string& name) {
    if (bytes.size() > kMaxFileBytes) Fail(name, "larger than 256 MB");
    // The folder stays empty, so Inside refuses every path: a model read from memory must carry
    // its buffers and pictures within itself.
    FileAccess access;
    return Load(name, access, bytes, binary);
}

}  // namespace Engine
