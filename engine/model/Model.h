// A 3D model read from a glTF 2.0 file (.glb or .gltf): meshes with their materials, the node hierarchy,
// skins and animation clips. Models are assets named by their path with the extension
// ("Models/Character.glb"), loaded once and shared by every object that shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/model/AnimationClip.h"

namespace Engine {

struct ModelTexture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

struct ModelMaterial {
    std::string name;
    Color baseColor{1, 1, 1, 1};
    int baseColorTexture = -1;  // into Model::textures
};

// One draw of a mesh: triangles with one material. Optional attributes are empty when absent.
struct ModelPrimitive {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Vector4> colors;
    std::vector<glm::u16vec4> joints;  // into the skin's joint list
    std::vector<Vector4> weights;      // summing to 1 where joints are given
    std::vector<std::uint32_t> indices;
    int material = -1;  // into Model::materials
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vector3 translation{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    int mesh = -1;  // into Model::meshes
    int skin = -1;  // into Model::skins
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;  // nodes
    std::vector<Matrix4> inverseBindMatrices;
};

class Model final : public Asset {
public:
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the nodes of the model's scene, in file order
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTexture> textures;
    std::vector<ModelSkin> skins;
    std::vector<AnimationClip> clips;

    // -1 when absent; the first of that name.
    int FindNode(std::string_view name) const;
    const AnimationClip* FindClip(std::string_view name) const;
};

}  // namespace Engine
