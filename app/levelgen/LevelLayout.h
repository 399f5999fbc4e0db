// The layout of a generated level: islands made of square ground cells in a row from west to east, the
// water gaps between them, trees, chests, rivals and where each one starts. Pure data from a seed and a
// difficulty; the template writer turns it into a level template.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace App::LevelGen {

constexpr float kCellSize = 4.0f;   // an island's ground cell, in metres
constexpr float kBlockSize = 2.0f;  // a bridge block: the bridge grid's cell
constexpr int kMaxRivals = 5;

enum class IslandShape { Square, Long, LShape, Round };

struct Point {
    float x = 0, z = 0;
};

// A ground cell by column (eastwards from the island's west edge) and row (northwards; rows -1 and 0
// hold the crossing line z = 0 on every island).
struct Cell {
    int column = 0, row = 0;
};

enum class ChestTier { First, Second };

struct Chest {
    Point at;
    ChestTier tier = ChestTier::First;
};

struct Island {
    IslandShape shape = IslandShape::Square;
    std::vector<Cell> cells;
    float westEdge = 0;  // x of column 0's west side
    int columns = 0;
    std::vector<Point> trees;
    std::vector<Chest> chests;

    float eastEdge() const { return westEdge + columns * kCellSize; }
    // The island's anchor on the crossing line: what rivals and the enemy manager aim at.
    float centreX() const { return (westEdge + eastEdge()) / 2; }
};

enum class RivalBehaviour { Wanderer, Racer };

struct Rival {
    Point start;
    float moveSpeed = 6;
    RivalBehaviour behaviour = RivalBehaviour::Wanderer;
};

struct LevelLayout {
    std::uint32_t seed = 0;
    double difficulty = 0;
    std::vector<Island> islands;  // the first is the start, the last holds the podium
    std::vector<int> gapBlocks;   // gapBlocks[i]: bridge blocks between island i and i + 1
    std::vector<Rival> rivals;
    Point playerStart;
};

// The same seed and difficulty (clamped to 0…1) always give the same layout.
LevelLayout GenerateLayout(std::uint32_t seed, double difficulty);

std::string ShapeName(IslandShape shape);

}  // namespace App::LevelGen
