#include "app/levelgen/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace App::LevelGen {

namespace {

// Draws from the 32-bit Mersenne Twister, whose sequence the standard fixes, with our own reductions so
// that every standard library gives the same level (its distributions may differ between libraries).
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int Between(int low, int high) {  // inclusive
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    double Unit() { return engine_() / 4294967296.0; }
    bool Chance(double p) { return Unit() < p; }

private:
    std::mt19937 engine_;
};

std::vector<Cell> CellsOf(IslandShape shape) {
    switch (shape) {
        case IslandShape::Square:
            return {{0, -1}, {0, 0}, {1, -1}, {1, 0}};
        case IslandShape::Long:
            return {{0, -1}, {0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {3, -1}, {3, 0}};
        case IslandShape::LShape:
            return {{0, -1}, {0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {0, 1}, {0, 2}};
        case IslandShape::Round:
            return {{0, -1}, {0, 0}, {1, -2}, {1, -1}, {1, 0}, {1, 1}, {2, -1}, {2, 0}};
    }
    return {};
}

Point CellCentre(const Island& island, const Cell& cell) {
    return {island.westEdge + (cell.column + 0.5f) * kCellSize, (cell.row + 0.5f) * kCellSize};
}

// Trees stand on the cells north of the crossing line, chests on those south of it, so that neither
// blocks the walk from bridge to bridge along z = 0.
void Furnish(Island& island, int trees, int chests, ChestTier tier, Dice& dice) {
    std::vector<Point> north, south;
    for (const Cell& cell : island.cells) (cell.row >= 0 ? north : south).push_back(CellCentre(island, cell));
    for (int i = 0; i < trees; ++i) {
        Point at = north[static_cast<size_t>(i) % north.size()];
        const int lap = i / static_cast<int>(north.size());  // a second tree on a cell sits beside the first
        at.x += (lap % 2 == 0 ? -0.9f : 0.9f) + dice.Between(-2, 2) * 0.1f;
        at.z += 0.5f + dice.Between(0, 3) * 0.1f;
        island.trees.push_back(at);
    }
    for (int i = 0; i < chests && i < static_cast<int>(south.size()); ++i)
        island.chests.push_back({{south[static_cast<size_t>(i)].x, -2.5f}, tier});
}

}  // namespace

std::string ShapeName(IslandShape shape) {
    switch (shape) {
        case IslandShape::Square:
            return "square";
        case IslandShape::Long:
            return "long";
        case IslandShape::LShape:
            return "L-shaped";
        case IslandShape::Round:
            return "round";
    }
    return "?";
}

std::string StyleName(LevelStyle style) {
    switch (style) {
        case LevelStyle::Normal:
            return "normal";
        case LevelStyle::TreeBonus:
            return "trees";
        case LevelStyle::BridgeRace:
            return "bridge-race";
    }
    return "?";
}

std::optional<LevelStyle> StyleNamed(const std::string& name) {
    for (LevelStyle style : {LevelStyle::Normal, LevelStyle::TreeBonus, LevelStyle::BridgeRace})
        if (StyleName(style) == name) return style;
    return std::nullopt;
}

LevelLayout GenerateLayout(std::uint32_t seed, double difficulty, LevelStyle style) {
    difficulty = std::clamp(difficulty, 0.0, 1.0);
    Dice dice(seed);
    LevelLayout layout;
    layout.seed = seed;
    layout.difficulty = difficulty;
    layout.style = style;
    const bool race = style == LevelStyle::BridgeRace;

    const bool hasLongGap = style == LevelStyle::Normal && difficulty >= kLongGapDifficulty;
    const int islandCount = race ? 2 : 3 + static_cast<int>(std::lround(difficulty * 3)) + dice.Between(0, 1);
    // From the long-gap difficulty on, one middle gap needs more logs than a pile holds: a second trip.
    // The bridge race is that one gap alone.
    const int longGap = race ? 0 : hasLongGap ? dice.Between(1, islandCount - 3) : -1;
    constexpr IslandShape kMiddleShapes[] = {IslandShape::Square, IslandShape::Long, IslandShape::LShape,
                                             IslandShape::Round};
    float west = -kCellSize;  // the start island's crossing block is centred on the origin
    for (int i = 0; i < islandCount; ++i) {
        Island island;
        const bool last = i == islandCount - 1;
        island.shape = last           ? IslandShape::Square
                       : i == longGap ? IslandShape::Long  // room for the trees a long bridge needs
                       : i == 0       ? (dice.Chance(0.5) ? IslandShape::Square : IslandShape::LShape)
                                      : kMiddleShapes[dice.Between(0, 3)];
        island.cells = CellsOf(island.shape);
        for (const Cell& cell : island.cells) island.columns = std::max(island.columns, cell.column + 1);
        island.westEdge = west;
        if (!last) {
            // Longer gaps with difficulty, never fewer than two blocks; the long one a few over a pile.
            const int base = 2 + static_cast<int>(std::lround(difficulty * 4));
            const int gap = race           ? kFullPile + 2 + dice.Between(0, 3)
                            : i == longGap ? kFullPile + dice.Between(1, 4)
                                           : std::clamp(base + dice.Between(-1, 2), 2, 8);
            layout.gapBlocks.push_back(gap);
            west = island.eastEdge() + gap * kBlockSize;
        }
        layout.islands.push_back(std::move(island));
    }

    // Trees: enough logs for the gap ahead (a tree gives up to four before it regrows), more when easy.
    // On the hardest levels it lies past the long gap: the rivals that start there have no second trip.
    const int secondTierIsland = difficulty >= kRivalsPastLongGap && longGap > 0 ? longGap + 1
                                 : islandCount >= 4                              ? islandCount / 2
                                                                                 : -1;
    const bool grove = style != LevelStyle::Normal;  // bonus islands carry all the trees they hold
    for (int i = 0; i + 1 < islandCount; ++i) {
        Island& island = layout.islands[static_cast<size_t>(i)];
        const int logsNeeded = layout.gapBlocks[static_cast<size_t>(i)] + 2;
        // Two trees side by side at most on each cell north of the line; trees grow back for a long gap.
        int northCells = 0;
        for (const Cell& cell : island.cells) northCells += cell.row >= 0 ? 1 : 0;
        const int trees = grove ? 2 * northCells
                                : std::min((logsNeeded + 3) / 4 + 1 +
                                               (difficulty < 0.5 ? dice.Between(0, 2) : dice.Between(0, 1)),
                                           2 * northCells);
        // A chest opens once: in the bridge race every south cell holds one, so rivals arm themselves too.
        const int chests = race && i == 0                    ? static_cast<int>(island.cells.size())
                           : i == 0 || i == secondTierIsland ? dice.Between(1, 2)
                                                             : 0;
        Furnish(island, trees, chests, i == secondTierIsland ? ChestTier::Second : ChestTier::First, dice);
    }

    // Rivals start on the crossing line of the start island, spread across it; on harder levels one or two
    // get a head start on the second-tier island, where they arm themselves and race for the final one.
    const int rivalCount =
        style == LevelStyle::TreeBonus ? 0
        : race                         ? 2 + static_cast<int>(std::lround(difficulty * 3))
               : std::clamp(static_cast<int>(std::lround(difficulty * kMaxRivals)) + dice.Between(-1, 1), 0,
                            kMaxRivals);
    const int headStarts = secondTierIsland < 0 ? 0 : difficulty >= 0.8 ? 2 : difficulty >= 0.4 ? 1 : 0;
    const Island& start = layout.islands.front();
    for (int i = 0; i < rivalCount; ++i) {
        Rival rival;
        rival.start = {start.centreX() - 3.0f + i * 1.5f, 0.5f};
        if (i < headStarts) {
            const Island& ahead = layout.islands[static_cast<size_t>(secondTierIsland)];
            rival.start = {ahead.westEdge + kCellSize * (1.5f + i), 0.5f};
            rival.targetIsland = layout.islands.size() - 1;
        }
        rival.moveSpeed = 5.5f + static_cast<float>(difficulty) * 1.5f + dice.Between(0, 4) * 0.1f;
        rival.behaviour =
            race || dice.Chance(0.3 + 0.6 * difficulty) ? RivalBehaviour::Racer : RivalBehaviour::Wanderer;
        layout.rivals.push_back(rival);
    }
    layout.playerStart = {start.centreX(), -0.5f};
    return layout;
}

}  // namespace App::LevelGen
