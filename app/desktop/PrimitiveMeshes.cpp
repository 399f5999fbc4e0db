// Builds the primitive shapes (cube, sphere, cylinder, capsule, plane, quad) and uploads them to GL.
#include "app/desktop/PrimitiveMeshes.h"

#include <epoxy/gl.h>

#include <cmath>

namespace App::Desktop {
namespace {

using Engine::Vector3;
constexpr float Pi = 3.14159265358979f;

// Appends four corners and splits them along the a-c diagonal into (a, b, c) and (a, c, d).
// Callers list the corners so that the cross product of b - a and c - a points out of the shape.
// Corners are not shared between quads, so the cube ends up with 24 positions and 36 indices.
void AddQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // Taken before the corners go in: a second quad starts at 4 and gets the indices 4, 5, 6, 4,
    // 6, 7.
    const auto base = static_cast<unsigned>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around Y from a profile of (radius, height) points, bottom to top.
MeshData Lathe(const std::vector<Engine::Vector2>& profile, int segments) {
    MeshData m;
    const int rings = static_cast<int>(profile.size());
    // Each ring holds segments + 1 points, the last on top of the first, so that the triangles
    // need no wrap-around at the seam.
    for (const auto& p : profile)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            // The minus on z sets the direction of travel around Y; together with the index order
            // below it makes the triangles face outward for a profile that runs upward.
            m.positions.push_back({p.x * std::cos(a), p.y, -p.x * std::sin(a)});
        }
    const auto row = static_cast<unsigned>(segments + 1);
    // Joins each ring to the one above it, so a profile of fewer than two points gives no
    // triangles.
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 20 segments a row is 21 points: ring 1, segment 2 starts at 23 and gives the
            // triangles (23, 24, 45) and (23, 45, 44).
            const unsigned i = static_cast<unsigned>(r) * row + static_cast<unsigned>(s);
            m.indices.insert(m.indices.end(), {i, i + 1, i + row + 1, i, i + row + 1, i + row});
        }
    return m;
}

// A fan around a centre point with a rim of its own, added to what the mesh already holds; 20
// segments add 22 positions and 60 indices. The rim runs the same way round as in Lathe, so the
// lower cap has to swap two indices to face down.
void Cap(MeshData& m, float y, float radius, int segments, bool up) {
    const auto centre = static_cast<unsigned>(m.positions.size());
    m.positions.push_back({0, y, 0});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.push_back({radius * std::cos(a), y, -radius * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const unsigned i = centre + 1 + static_cast<unsigned>(s);
        if (up)
            m.indices.insert(m.indices.end(), {centre, i, i + 1});
        else
            m.indices.insert(m.indices.end(), {centre, i + 1, i});
    }
}

}  // namespace

MeshData BuildPrimitive(Engine::PrimitiveMesh kind) {
    using K = Engine::PrimitiveMesh;
    MeshData m;
    const float h = 0.5f;
    switch (kind) {
        case K::Cube:
            AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +Z
            AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -Z
            AddQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +X
            AddQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -X
            AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +Y
            AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -Y
            break;
        case K::Sphere: {
            std::vector<Engine::Vector2> profile;
            const int rings = 12;
            // Thirteen rings from the bottom pole to the top one. The radius at both poles is
            // practically zero, so the rings there shrink to a point and close the sphere without
            // caps.
            for (int r = 0; r <= rings; ++r) {
                const float a = -Pi / 2 + Pi * static_cast<float>(r) / rings;
                profile.push_back({h * std::cos(a), h * std::sin(a)});
            }
            m = Lathe(profile, 20);
            break;
        }
        case K::Cylinder:
            m = Lathe({{h, -h}, {h, h}}, 20);
            Cap(m, h, h, 20, true);
            Cap(m, -h, h, 20, false);
            break;
        case K::Capsule: {
            // Radius a quarter, so that the rounded ends fit inside the unit height.
            const float r = 0.25f;
            std::vector<Engine::Vector2> profile;
            for (int i = 0; i <= 6; ++i) {
                const float a = -Pi / 2 + Pi / 2 * static_cast<float>(i) / 6;
                profile.push_back({r * std::cos(a), -h + r + r * std::sin(a)});
            }
            // The lower arc ends at (0.25, -0.25) and this one begins at (0.25, 0.25); Lathe joins
            // those two neighbouring rings, and that band is the capsule's straight side.
            for (int i = 0; i <= 6; ++i) {
                const float a = Pi / 2 * static_cast<float>(i) / 6;
                profile.push_back({r * std::cos(a), h - r + r * std::sin(a)});
            }
            m = Lathe(profile, 16);
            break;
        }
        case K::Plane:
            AddQuad(m, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h});
            break;
        // Wound to face -Z, towards a viewer who looks along +Z; the plane above faces +Y.
        case K::Quad:
            AddQuad(m, {h, -h, 0}, {-h, -h, 0}, {-h, h, 0}, {h, h, 0});
            break;
        case K::None:
            break;
    }
    return m;
}

void BindInstanceAttributes() {
    constexpr GLsizei stride = sizeof(Instance);
    // A mat4 attribute takes four consecutive locations, one per column, at byte offsets 0, 16, 32
    // and 48; the colour follows at 64. A divisor of 1 moves to the next record once per instance
    // instead of once per vertex.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(1 + column);
        glVertexAttribPointer(1 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(sizeof(float) * 4 * column));
        glVertexAttribDivisor(1 + column, 1);
    }
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 16));
    glVertexAttribDivisor(5, 1);
}

PrimitiveMeshes::PrimitiveMeshes() {
    // Entry 0 keeps its zero names and count: the destructor skips it, and binding it binds no
    // vertex array.
    for (int k = 1; k < KindCount; ++k) {
        const MeshData data = BuildPrimitive(static_cast<Engine::PrimitiveMesh>(k));
        Gpu& g = _meshes[static_cast<size_t>(k)];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.positions.size() * sizeof(Engine::Vector3)),
                     data.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Engine::Vector3), nullptr);
        glGenBuffers(1, &g.ibo);
        // The vertex array remembers this binding, so it must be bound already; this is why Bind
        // alone is enough before an indexed draw.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)),
                     data.indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<int>(data.indices.size());
        glGenBuffers(1, &g.instances);
        // Attribute 0 has already recorded the position buffer, so the array binding can move on.
        // The instance buffer has no storage yet; refilling it later keeps its name, and with it
        // this wiring.
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        BindInstanceAttributes();
    }
    glBindVertexArray(0);
}

PrimitiveMeshes::~PrimitiveMeshes() {
    for (auto& g : _meshes) {
        if (!g.vao) continue;
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteBuffers(1, &g.instances);
        glDeleteVertexArrays(1, &g.vao);
    }
}

// The kind indexes the array directly and must be below KindCount.
int PrimitiveMeshes::Bind(Engine::PrimitiveMesh kind) const {
    const auto& g = _meshes[static_cast<size_t>(kind)];
    glBindVertexArray(g.vao);
    return g.count;
}

}  // namespace App::Desktop
