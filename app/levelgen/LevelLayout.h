// The layout of a generated level: islands made of square ground cells in a row from west to east, the
// water gaps between them, trees, chests, rivals and where each one starts. Pure data from a seed and a
// difficulty; the template writer turns it into a level template.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App::LevelGen {

constexpr float kCellSize = 4.0f;   // an island's ground cell, in metres
constexpr float kBlockSize = 2.0f;  // a bridge block: the bridge grid's cell
constexpr int kMaxRivals = 5;
constexpr int kFullPile = 20;                // logs a character carries at most
constexpr double kLongGapDifficulty = 0.6;   // from here on a level has one gap longer than a full pile
constexpr double kRivalsPastLongGap = 0.85;  // from here on rivals may start beyond the long gap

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
    size_t targetIsland = 1;  // the island it carries its logs to first
    float moveSpeed = 6;
    RivalBehaviour behaviour = RivalBehaviour::Wanderer;
};

// What kind of level: the race over a chain of islands, or one of the two bonus kinds.
enum class LevelStyle {
    Normal,
    TreeBonus,   // a grove on every island and no rivals
    BridgeRace,  // the start and the final island, one bridge longer than a pile, racing rivals
};

struct LevelLayout {
    std::uint32_t seed = 0;
    double difficulty = 0;
    LevelStyle style = LevelStyle::Normal;
    std::vector<Island> islands;  // the first is the start, the last holds the podium
    std::vector<int> gapBlocks;   // gapBlocks[i]: bridge blocks between island i and i + 1
    std::vector<Rival> rivals;
    Point playerStart;
};

// The same seed, difficulty (clamped to 0…1) and style always give the same layout.
LevelLayout GenerateLayout(std::uint32_t seed, double difficulty, LevelStyle style = LevelStyle::Normal);

std::string ShapeName(IslandShape shape);
// "normal", "trees", "bridge-race"; nothing for another name.
std::string StyleName(LevelStyle style);
std::optional<LevelStyle> StyleNamed(const std::string& name);

}  // namespace App::LevelGen
