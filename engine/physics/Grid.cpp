/*
 * Converts between positions and integer cells in the grid's local space; the world versions add
 * the transform before or after the local ones.
 */
#include "engine/physics/Grid.h"

#include <cmath>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Grid, Component);

namespace {
float SafeCell(float size) {
    // Replaces a size near zero by 1 so LocalToCell never divides by zero; negative sizes pass
    // unchanged.
    return std::abs(size) < 1e-12f ? 1.f : size;
}
}  // namespace

glm::ivec3 Grid::LocalToCell(const Vector3& local) const {
    // Floor, not a bare cast, which rounds toward zero: at size 1, local -0.5 belongs to cell -1,
    // while a cast would put it in cell 0.
    return glm::ivec3(static_cast<int>(std::floor(local.x / SafeCell(_cellSize.x))),
                      static_cast<int>(std::floor(local.y / SafeCell(_cellSize.y))),
                      static_cast<int>(std::floor(local.z / SafeCell(_cellSize.z))));
}

glm::ivec3 Grid::WorldToCell(const Vector3& worldPosition) const {
    return LocalToCell(transform().InverseTransformPoint(worldPosition));
}

Vector3 Grid::CellToLocal(const glm::ivec3& cell) const {
    return Vector3(cell) * _cellSize;
}

Vector3 Grid::CellToWorld(const glm::ivec3& cell) const {
    return transform().TransformPoint(CellToLocal(cell));
}

Vector3 Grid::GetCellCenterLocal(const glm::ivec3& cell) const {
    // For cell 2 at size 4 this gives 2.5 * 4 = 10, midway between the corners at 8 and 12.
    return (Vector3(cell) + 0.5f) * _cellSize;
}

Vector3 Grid::GetCellCenterWorld(const glm::ivec3& cell) const {
    return transform().TransformPoint(GetCellCenterLocal(cell));
}

void Grid::Reflect(Reflector& r) {
    Component::Reflect(r);
    r.Field("cellSize", _cellSize);
}

}  // namespace Engine
