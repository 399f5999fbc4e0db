// The layout grid: world positions to cells (floor in grid units, negative coordinates included) and
// cells back to their corners and centres, through the grid's own transform.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/Grid.h"

namespace {

using namespace PhysicsTesting;
using glm::ivec3;

struct CellCase {
    Vector3 world;
    ivec3 cell;
};

class GridCells : public ::testing::TestWithParam<CellCase> {};

// A grid of 2 x 1 x 0.5 cells whose origin sits at (10, 0, 0).
TEST_P(GridCells, WorldToCellFloorsInGridUnits) {
    PhysicsRuntime physics;
    auto& object = MakeObject("grid", {10, 0, 0});
    auto& grid = object.AddComponent<Engine::Grid>();
    grid.SetCellSize({2, 1, 0.5f});
    EXPECT_EQ(grid.WorldToCell(GetParam().world), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, GridCells,
    ::testing::Values(CellCase{{10, 0, 0}, {0, 0, 0}}, CellCase{{11.9f, 0.99f, 0.49f}, {0, 0, 0}},
                      CellCase{{12, 1, 0.5f}, {1, 1, 1}}, CellCase{{9.9f, -0.01f, -0.01f}, {-1, -1, -1}},
                      CellCase{{8, -1, -0.5f}, {-1, -1, -1}}, CellCase{{7.9f, -1.5f, -1.2f}, {-2, -2, -3}},
                      CellCase{{0, 3.5f, 2.25f}, {-5, 3, 4}}));

TEST(Grid, CellCentresAndCornersGoThroughTheGridsTransform) {
    PhysicsRuntime physics;
    auto& object = MakeObject("grid", {10, 0, 0});
    object.transform().SetRotation(Engine::Euler(0, 90, 0));  // local +x points to world -z
    auto& grid = object.AddComponent<Engine::Grid>();
    grid.SetCellSize({2, 1, 1});
    auto near = [](const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-4f; };
    EXPECT_PRED2(near, grid.CellToWorld({1, 0, 0}), Vector3(10, 0, -2));
    EXPECT_PRED2(near, grid.GetCellCenterWorld({0, 0, 0}), Vector3(10.5f, 0.5f, -1));
    EXPECT_PRED2(near, grid.GetCellCenterWorld({-1, -1, 0}), Vector3(10.5f, -0.5f, 1));
    EXPECT_EQ(grid.WorldToCell({10.5f, 0.5f, -1}), ivec3(0, 0, 0));
    for (int x = -3; x <= 3; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -3; z <= 3; ++z) {
                const ivec3 cell(x, y, z);
                EXPECT_EQ(grid.WorldToCell(grid.GetCellCenterWorld(cell)), cell);
            }
}

}  // namespace
