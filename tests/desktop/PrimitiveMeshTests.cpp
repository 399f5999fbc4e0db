// The primitive shapes: closed index lists in range, and each shape filling the unit box it is meant to.
#include <gtest/gtest.h>

#include <glm/common.hpp>

#include "app/desktop/PrimitiveMeshes.h"

using Engine::PrimitiveMesh;

TEST(PrimitiveMeshes, EachShapeFillsItsUnitExtent) {
    struct Case {
        PrimitiveMesh kind;
        Engine::Vector3 extent;  // max - min on each axis
    };
    const Case cases[] = {
        {PrimitiveMesh::Cube, {1, 1, 1}},     {PrimitiveMesh::Sphere, {1, 1, 1}},
        {PrimitiveMesh::Cylinder, {1, 1, 1}}, {PrimitiveMesh::Capsule, {0.5f, 1, 0.5f}},
        {PrimitiveMesh::Plane, {1, 0, 1}},    {PrimitiveMesh::Quad, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        const auto mesh = App::Desktop::BuildPrimitive(c.kind);
        SCOPED_TRACE(Engine::ToText(c.kind));
        ASSERT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        Engine::Vector3 lo(1e9f), hi(-1e9f);
        for (const auto& p : mesh.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], c.extent[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(hi[axis] + lo[axis], 0, 1e-4f) << "centred on axis " << axis;
        }
        for (unsigned i : mesh.indices) ASSERT_LT(i, mesh.positions.size());
    }
    EXPECT_TRUE(App::Desktop::BuildPrimitive(PrimitiveMesh::None).indices.empty());
}

TEST(PrimitiveMeshes, NoTriangleIsDegenerateExceptAtThePoles) {
    // Degenerate triangles would give the flat shader no face normal; the lathe makes them only where a
    // ring collapses to a point (sphere and capsule poles), never on the flat shapes.
    for (auto kind :
         {PrimitiveMesh::Cube, PrimitiveMesh::Cylinder, PrimitiveMesh::Plane, PrimitiveMesh::Quad}) {
        const auto mesh = App::Desktop::BuildPrimitive(kind);
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const auto& a = mesh.positions[mesh.indices[t]];
            const auto& b = mesh.positions[mesh.indices[t + 1]];
            const auto& c = mesh.positions[mesh.indices[t + 2]];
            EXPECT_GT(glm::length(glm::cross(b - a, c - a)), 1e-6f)
                << Engine::ToText(kind) << " triangle " << t / 3;
        }
    }
}
