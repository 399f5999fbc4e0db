// The GPU side of models: every mesh of a model uploaded once (positions, normals, UVs, colours, joints
// and weights) and shared by every object that shows the model. A mesh's primitives are drawn as one
// where they differ only in their material's base colour, which is multiplied into their vertex colours.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/model/Model.h"

namespace App::Desktop {

// The most joints a skin may have: the skinned shaders hold the joint matrices in a uniform array.
constexpr int MaxSkinJoints = 48;

struct GpuPrimitive {
    unsigned vao = 0, vertices = 0, indices = 0, instances = 0;
    int indexCount = 0;
    unsigned texture = 0;  // the base-colour texture, or the white one
    // A sphere around the primitive in its node's space, for culling.
    Engine::Vector3 centre{0};
    float radius = 0;
    int slot = -1;         // its index among all uploaded primitives, for per-frame lists
    bool skinned = false;  // has joint weights
};

struct GpuMesh {
    std::vector<GpuPrimitive> primitives;
};

struct GpuModel {
    std::vector<GpuMesh> meshes;  // as Model::meshes
    std::vector<int> meshNodes;   // the nodes that show a mesh, in file order
    std::vector<unsigned> textures;
    bool skinsDrawable = true;  // false when a skin has more joints than the shaders hold
};

class ModelMeshes {
public:
    ModelMeshes();  // needs a current GL context
    ~ModelMeshes();
    ModelMeshes(const ModelMeshes&) = delete;
    ModelMeshes& operator=(const ModelMeshes&) = delete;

    // The model's uploaded meshes, uploaded on first use.
    const GpuModel& Get(const Engine::Model& model);
    // How many primitives have been uploaded; slots run from 0 to this.
    int primitiveCount() const { return _primitiveCount; }
    // Forgets every upload (for a new run whose assets may reuse the old ones' addresses).
    void Clear();

private:
    struct Entry {
        std::string path;
        std::unique_ptr<GpuModel> gpu;
    };
    GpuModel Upload(const Engine::Model& model);

    std::unordered_map<const Engine::Model*, Entry> _models;
    unsigned _white = 0;
    int _primitiveCount = 0;
};

}  // namespace App::Desktop
