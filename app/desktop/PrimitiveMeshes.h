// The built-in primitive shapes as GL vertex arrays, each fitting the unit cube around the origin. They are
// made once per GL context; the scene shader derives flat face normals itself, so only positions are stored.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshFilter.h"

namespace App::Desktop {

struct MeshData {
    std::vector<Engine::Vector3> positions;
    std::vector<unsigned> indices;  // triangles, counter-clockwise seen from outside
};

// One drawn copy of a primitive: its model matrix and colour, the layout of the per-instance buffer.
struct Instance {
    Engine::Matrix4 model;
    Engine::Color color;
};
static_assert(sizeof(Instance) == sizeof(float) * 20, "the instance layout is a matrix and a colour");

// Wires attributes 1-4 (a model matrix) and 5 (a colour) of the bound vertex array to the bound array
// buffer, one Instance per drawn instance.
void BindInstanceAttributes();

// The triangles of a primitive (empty for None).
MeshData BuildPrimitive(Engine::PrimitiveMesh kind);

class PrimitiveMeshes {
public:
    static constexpr int KindCount = 7;

    // Uploads every primitive; needs a current GL context.
    PrimitiveMeshes();
    ~PrimitiveMeshes();
    PrimitiveMeshes(const PrimitiveMeshes&) = delete;
    PrimitiveMeshes& operator=(const PrimitiveMeshes&) = delete;

    // Binds the primitive's vertex array and returns its index count.
    int Bind(Engine::PrimitiveMesh kind) const;
    // The per-instance buffer of a primitive, wired to attributes 1-4 (a model matrix) and 5 (a colour),
    // one 80-byte record per instance.
    unsigned InstanceBuffer(Engine::PrimitiveMesh kind) const {
        return _meshes[static_cast<size_t>(kind)].instances;
    }

private:
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
        int count = 0;
    };
    std::array<Gpu, KindCount> _meshes{};
};

}  // namespace App::Desktop
