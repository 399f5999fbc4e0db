// A layout grid of box cells of `cellSize` in the local space of its transform: world positions to
// integer cells and back.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class Grid final : public Component {
public:
    const Vector3& cellSize() const { return _cellSize; }
    void SetCellSize(const Vector3& size) { _cellSize = size; }

    // The cell holding the point: the floor of its grid-local position in cell units.
    glm::ivec3 WorldToCell(const Vector3& worldPosition) const;
    glm::ivec3 LocalToCell(const Vector3& localPosition) const;
    // The world position of the cell's minimum corner.
    Vector3 CellToWorld(const glm::ivec3& cell) const;
    Vector3 CellToLocal(const glm::ivec3& cell) const;
    // The world position of the cell's centre: (cell + 0.5) * cellSize through the grid's transform.
    Vector3 GetCellCenterWorld(const glm::ivec3& cell) const;
    Vector3 GetCellCenterLocal(const glm::ivec3& cell) const;

    void Reflect(Reflector& r) override;

private:
    Vector3 _cellSize{1, 1, 1};
};

}  // namespace Engine
