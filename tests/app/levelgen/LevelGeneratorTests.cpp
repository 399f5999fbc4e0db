// The level generator: the same seed and difficulty write the same file, every generated level over a
// table of seeds and difficulties holds every level invariant, and a candidate that breaks one is
// rejected with its reason before the next seed is tried.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "app/LevelsCommand.h"
#include "app/levelgen/LevelGenerator.h"
#include "app/levelgen/LevelLayout.h"
#include "app/levelgen/LevelTemplateWriter.h"
#include "engine/runtime/Runtime.h"

namespace {

namespace LG = App::LevelGen;
using Json = nlohmann::json;

// Google Test builds a new fixture for each test, so no test sees a runtime that another has used.
// The runtime object is constructed with the fixture, started in SetUp and shut down in TearDown,
// which also runs when an ASSERT has cut the test short.
class LevelGeneratorTest : public ::testing::Test {
protected:
    // Static because it is called in the initializer of `runtime`, while the fixture object is
    // still being built.
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions options;
        options.assetRoots = {QUILLFEN_SOURCE_ASSETS};
        options.loadFirstScene = false;
        return options;
    }
    Engine::Runtime runtime{Options()};
    void SetUp() override { runtime.Startup(); }
    void TearDown() override { runtime.Shutdown(); }

    // Looks for a fragment in any one of the faults, since a single break can bring further faults
    // with it. An empty fault list gives false, so a break that goes unnoticed fails its case.
    static bool HasFault(const std::vector<std::string>& faults, const std::string& fragment) {
        for (const auto& fault : faults)
            if (fault.find(fragment) != std::string::npos) return true;
        return false;
    }
};

// Searches the direct children of the level only; Find goes deeper. The reference points into the
// document, so edits through it change the level, but adding to the same `children` array can
// invalidate it. A missing id throws, so a case cannot pass by editing nothing.
Json& Child(Json& level, const std::string& id) {
    for (Json& child : level["children"])
        if (child.value("id", "") == id) return child;
    throw std::runtime_error("no " + id);
}

// Depth-first search: the entry itself, then each child's subtree in order, so the first match in
// document order wins. Null means that the id is nowhere below this entry.
Json* FindIn(Json& entry, const std::string& id) {
    if (entry.value("id", "") == id) return &entry;
    // The test for the key comes first because operator[] on a non-const Json would insert a null
    // `children` into each leaf visited and so alter the level under test.
    if (entry.contains("children"))
        for (Json& child : entry["children"])
            if (Json* found = FindIn(child, id)) return found;
    return nullptr;
}

// The entry of `id` anywhere in the tree.
Json& Find(Json& level, const std::string& id) {
    if (Json* found = FindIn(level, id)) return *found;
    throw std::runtime_error("no " + id);
}

// Replaces all three coordinates at once. A caller that wants to keep one has to read it first and
// pass it back, as the cases below do with `at[0]`.
void MoveTo(Json& entry, float x, float y, float z) {
    entry["transform"]["position"] = {x, y, z};
}

// Both ends of the difficulty range are included. With the seven seeds below, a test that walks
// both tables sees 35 layouts.
const double kDifficulties[] = {0.0, 0.25, 0.5, 0.75, 1.0};
const std::uint32_t kSeeds[] = {1, 2, 3, 7, 42, 1000, 65535};

TEST_F(LevelGeneratorTest, EveryGeneratedLevelOverATableOfSeedsAndDifficultiesHoldsEveryInvariant) {
    // Gathered over the whole table, because no single layout is required to contain all four
    // shapes.
    std::set<LG::IslandShape> shapes;
    for (double difficulty : kDifficulties)
        for (std::uint32_t seed : kSeeds) {
            const LG::LevelLayout layout = LG::GenerateLayout(seed, difficulty);
            const std::string name = LG::Describe(layout);
            // Comparing with an empty list, rather than asking whether the result is empty, makes
            // a failure print the faults themselves.
            EXPECT_EQ(LG::CheckLevelTemplate(LG::WriteLevelTemplate(layout, "Generated"), "Generated"),
                      std::vector<std::string>{})
                << name;
            EXPECT_GE(layout.islands.size(), 3u) << name;
            EXPECT_LE(layout.rivals.size(), static_cast<size_t>(LG::kMaxRivals)) << name;
            // One gap lies between each pair of neighbours: four islands have three gaps, and
            // gapBlocks[i] is the one between islands i and i + 1.
            EXPECT_EQ(layout.gapBlocks.size(), layout.islands.size() - 1) << name;
            for (size_t i = 0; i + 1 < layout.islands.size(); ++i) {
                // Islands never overlap and each gap is the bridge it is said to be.
                const float water = layout.islands[i + 1].westEdge - layout.islands[i].eastEdge();
                EXPECT_FLOAT_EQ(water, layout.gapBlocks[i] * LG::kBlockSize) << name;
                EXPECT_GE(layout.gapBlocks[i], 2) << name;
            }
            for (const auto& island : layout.islands) shapes.insert(island.shape);
        }
    EXPECT_EQ(shapes.size(), 4u) << "square, long, L-shaped and round islands all occur";
}

TEST_F(LevelGeneratorTest, FromTheLongGapDifficultyOnOneGapNeedsASecondTripAndBeforeItNone) {
    for (double difficulty : kDifficulties)
        for (std::uint32_t seed : kSeeds) {
            const auto layout = LG::GenerateLayout(seed, difficulty);
            // The comparison is strict: a gap of exactly kFullPile blocks still counts as one
            // trip, and one block more makes it a long gap.
            const auto longGaps = std::count_if(layout.gapBlocks.begin(), layout.gapBlocks.end(),
                                                [](int gap) { return gap > LG::kFullPile; });
            // A difficulty equal to kLongGapDifficulty already calls for the long gap, and then
            // exactly one, not one or more.
            EXPECT_EQ(longGaps, difficulty >= LG::kLongGapDifficulty ? 1 : 0) << LG::Describe(layout);
        }
}

TEST_F(LevelGeneratorTest, TheBonusStylesAreAGroveWithoutRivalsAndOneLongBridgeRace) {
    for (std::uint32_t seed : kSeeds) {
        const auto grove = LG::GenerateLayout(seed, 0.5, LG::LevelStyle::TreeBonus);
        EXPECT_TRUE(grove.rivals.empty()) << LG::Describe(grove);
        // Stops before the last island, which is not held to the tree count.
        for (size_t i = 0; i + 1 < grove.islands.size(); ++i) {
            const auto& island = grove.islands[i];
            // Row 0 belongs to the north half; the south half, counted for the race below, begins
            // at row -1.
            const auto north = std::count_if(island.cells.begin(), island.cells.end(),
                                             [](const LG::Cell& cell) { return cell.row >= 0; });
            // Two trees for each north cell: an island with three cells in rows 0 and up must have
            // six trees.
            EXPECT_EQ(island.trees.size(), static_cast<size_t>(2 * north)) << LG::Describe(grove);
        }
        const auto race = LG::GenerateLayout(seed, 0.5, LG::LevelStyle::BridgeRace);
        // An ASSERT, because the checks below read the front elements of the layout's lists.
        ASSERT_EQ(race.islands.size(), 2u) << LG::Describe(race);
        EXPECT_GT(race.gapBlocks.front(), LG::kFullPile) << LG::Describe(race);
        EXPECT_GE(race.rivals.size(), 2u) << LG::Describe(race);
        // A chest opens once and rivals race only armed: every south cell of the start holds one.
        const auto& start = race.islands.front();
        const auto south = std::count_if(start.cells.begin(), start.cells.end(),
                                         [](const LG::Cell& cell) { return cell.row < 0; });
        EXPECT_EQ(start.chests.size(), static_cast<size_t>(south)) << LG::Describe(race);
        // The equality above would also hold for a start island with no south cells and no chests,
        // so the count needs its own lower bound.
        EXPECT_GT(start.chests.size(), 1u) << LG::Describe(race);
        for (const auto* layout : {&grove, &race})
            EXPECT_EQ(LG::CheckLevelTemplate(LG::WriteLevelTemplate(*layout, "Bonus"), "Bonus"),
                      std::vector<std::string>{})
                << LG::Describe(*layout);
    }
}

// Compares only the two ends of the difficulty range, and only over all seeds together; a single
// seed may give equal counts at both ends without failing the test.
TEST_F(LevelGeneratorTest, HarderLevelsHaveMoreRivalsIslandsAndLongerGaps) {
    auto totals = [](double difficulty) {
        int rivals = 0, islands = 0, gaps = 0;
        for (std::uint32_t seed : kSeeds) {
            const auto layout = LG::GenerateLayout(seed, difficulty);
            rivals += static_cast<int>(layout.rivals.size());
            islands += static_cast<int>(layout.islands.size());
            // Rivals and islands are summed over the seeds, but for gaps the longest single one is
            // kept: gaps of 3, 5 and 4 blocks give 5, not 12.
            for (int gap : layout.gapBlocks) gaps = std::max(gaps, gap);
        }
        return std::tuple{rivals, islands, gaps};
    };
    const auto [easyRivals, easyIslands, easyGap] = totals(0.0);
    const auto [hardRivals, hardIslands, hardGap] = totals(1.0);
    EXPECT_LT(easyRivals, hardRivals);
    EXPECT_LT(easyIslands, hardIslands);
    EXPECT_LT(easyGap, hardGap);
}

// Collects the component types written inline anywhere in a template tree, and the nested templates.
void Collect(const Json& entry, std::set<std::string>& components, std::set<std::string>& templates) {
    // The name of a nested template is recorded but its file is not opened, so components inside a
    // shared template do not count as written inline.
    if (entry.contains("template")) templates.insert(entry["template"].get<std::string>());
    // The empty array as default lets entries without components or children pass through; this
    // read also leaves the document unchanged.
    for (const Json& component : entry.value("components", Json::array()))
        components.insert(component.value("type", ""));
    for (const Json& child : entry.value("children", Json::array())) Collect(child, components, templates);
}

TEST_F(LevelGeneratorTest, AGeneratedLevelDrawsEverythingThroughSharedTemplatesAndPrefabs) {
    std::set<std::string> components, templates;
    Collect(LG::WriteLevelTemplate(LG::GenerateLayout(3, 0.8), "Generated"), components, templates);
    for (const char* visual : {"MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "ModelInstance"})
        EXPECT_EQ(components.count(visual), 0u) << visual << " written inline";
    // A set counts a name once however often it occurs, so 1 means that the shared cell is used at
    // all, not that there is a single cell.
    EXPECT_EQ(templates.count("Levels/Shared/IslandCell"), 1u);
}

// Each case makes one edit to a sound level and names the fault it must produce. The edits rely on
// ids and list positions in the layout of seed 9 at difficulty 0.6, so changing either number can
// leave a case without the object it looks up.
TEST_F(LevelGeneratorTest, ALevelWithABrokenInvariantIsRejectedWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(Json&)> breakIt;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a second player",
         [](Json& l) {
             // A copy, not a reference, because the push_back below may move the array's elements.
             // The new id keeps the two players from also sharing one.
             Json twin = Child(l, "player");
             twin["id"] = "player2";
             l["children"].push_back(twin);
         },
         "2 player characters instead of one"},
        {"one target island",
         [](Json& l) {
             // Erases everything after the first target, which gives the count of 1 in the
             // expected reason.
             auto& targets = Child(l, "enemyManager")["overrides"][0]["fields"]["targetIslandList"];
             targets.erase(targets.begin() + 1, targets.end());
         },
         "1 target islands; at least two are needed"},
        {"a route that stops short of the level end",
         [](Json& l) {
             auto& markers = Child(l, "route")["components"][0]["fields"]["markers"];
             markers.erase(markers.end() - 1);
         },
         "the autopilot route does not end at the level end"},
        {"an island moved onto its neighbour",
         [](Json& l) {
             // Puts island2 just 2 units along x from island1, whatever x the layout gave that
             // one: with island1 at 10, island2 lands at 12.
             const Json at = Find(l, "island1")["transform"]["position"];
             MoveTo(Find(l, "island2"), at[0].get<float>() + 2, -1, 0);
         },
         "the islands Island1 and Island2 overlap"},
        {"an island raised above the bridge",
         [](Json& l) {
             const Json at = Find(l, "island1")["transform"]["position"];
             // An island's ground lies 1 above its position, so a y of -1 is level with the bridge
             // at 0, and a y of 0 gives the height 1 named in the reason.
             MoveTo(Find(l, "island1"), at[0], 0, 0);
         },
         "the crossing from Island0 to Island1 is not bridgeable on row -1: the ground of Island1 is at "
         "height 1, a bridge's at 0"},
        {"a crossing that lands off the line",
         [](Json& l) {
             // m0 chest, m1 gather, m2 leaves the start island, m3 lands on the next one.
             Json& landing = Find(l, "m3");
             // Keeps the landing's x and changes its z to 2, while the marker before it stays
             // where it was, so the line between the two is no longer straight along x.
             MoveTo(landing, landing["transform"]["position"][0], 1, 2);
         },
         "the crossing from Island0 to Island1 runs diagonally"},
        {"a chest out at sea", [](Json& l) { MoveTo(Find(l, "chest0_0"), 0, 0, -40); },
         "the chest Chest0_0 stands on no island"},
        {"a chest on an island the route never reaches",
         [](Json& l) {
             Json far = Find(l, "island1");
             far["id"] = "islandFar";
             far["name"] = "IslandFar";
             // Without the prefix the copied cells would repeat the ids of island1's own cells,
             // and an id would no longer name one object.
             for (Json& cell : far["children"]) cell["id"] = "far_" + cell["id"].get<std::string>();
             MoveTo(far, 0, -1, 60);
             Find(l, "islands")["children"].push_back(far);
             // The chest follows the copy to z 60, so it has ground under it and the missing route
             // is what is left to report. It is looked up after the push_back, which may have
             // moved the entries.
             MoveTo(Find(l, "chest0_0"), 0, 0, 60);
         },
         "the chest Chest0_0 stands on IslandFar, which the route never reaches"},
        {"the level end off the final island", [](Json& l) { MoveTo(Find(l, "levelEnd"), 0, 0, 0); },
         "the level-end volume is not on Island"},
        {"rivals sent to a middle island last",
         [](Json& l) {
             auto& targets = Child(l, "enemyManager")["overrides"][0]["fields"]["targetIslandList"];
             // This needs a layout in which island2 is not the final island. The expected reason
             // ends at "Island" without a number, so it fits however many islands there are.
             targets[1] = {{"ref", "island2"}, {"component", "Transform"}};
         },
         "the second target island is not Island"},
        {"a reference to nothing",
         [](Json& l) { Child(l, "vcam")["overrides"][0]["fields"]["m_Follow"]["ref"] = "nobody"; },
         "reference \"nobody\": no object with id \"nobody\""},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since breakIt edits the level in place and one case's damage
        // would otherwise carry over to the next.
        Json level = LG::WriteLevelTemplate(LG::GenerateLayout(9, 0.6), "Broken");
        c.breakIt(level);
        const auto faults = LG::CheckLevelTemplate(level, "Broken");
        EXPECT_TRUE(HasFault(faults, c.reason)) << c.name << ": " << ::testing::PrintToString(faults);
    }
}

TEST_F(LevelGeneratorTest, ARejectedCandidateIsReportedInALineAndTheNextSeedIsTried) {
    // Breaks the first candidate it sees by cutting its route short, then passes the others to the real
    // check.
    static int calls = 0;
    // The counter is static and outlives the test body, so it is reset here in case the test is
    // repeated in the same process.
    calls = 0;
    const LG::TemplateCheck breaksTheFirst = [](const Json& document, const std::string& name) {
        Json level = document;
        auto& markers = Child(level, "route")["components"][0]["fields"]["markers"];
        // The increment happens on each call, but only the first one, when the count is still 0,
        // cuts the route.
        if (calls++ == 0) markers.erase(markers.end() - 1);
        return LG::CheckLevelTemplate(level, name);
    };
    std::ostringstream log;
    const auto level = LG::GenerateLevel({5, 0.5, LG::LevelStyle::Normal, "Retry"}, log, 4, breaksTheFirst);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->layout.seed, 6u);
    // Compares the whole log, so it also shows that the accepted seed 6 adds no line of its own.
    EXPECT_EQ(log.str(),
              "candidate seed 5 rejected: Retry: the autopilot route does not end at the level end\n");

    const LG::TemplateCheck rejectsAll = [](const Json&, const std::string& name) {
        return std::vector<std::string>{name + ": always broken"};
    };
    std::ostringstream none;
    // With a limit of two candidates, seeds 5 and 6 are tried and rejected, and the result is an
    // empty optional instead of a level.
    EXPECT_FALSE(
        LG::GenerateLevel({5, 0.5, LG::LevelStyle::Normal, "Never"}, none, 2, rejectsAll).has_value());
    EXPECT_EQ(
        none.str(),
        "candidate seed 5 rejected: Never: always broken\ncandidate seed 6 rejected: Never: always broken\n");
}

// Binary mode keeps line endings as they are on disk, so the comparisons below are byte for byte.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LevelsGenerateCommand, TheSameSeedAndDifficultyWriteTheSameFileAndAnotherSeedAnotherOne) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("levelgen-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Each run gets a folder of its own but the same file name, so a level name taken from the
    // file cannot be what makes two results differ.
    auto generate = [&](std::uint32_t seed, double difficulty, const std::string& file) {
        App::LevelsCommand levels;
        levels.seed = seed;
        levels.difficulty = difficulty;
        levels.playSeeds = 1;  // the play check's own tests play the default three
        std::filesystem::create_directories((dir / file).parent_path());
        levels.out = (dir / file).string();
        std::ostringstream out;
        EXPECT_EQ(App::RunLevelsGenerate(levels, QUILLFEN_SOURCE_ASSETS, out), 0) << out.str();
        EXPECT_NE(out.str().find(levels.out + ": seed " + std::to_string(seed)), std::string::npos)
            << out.str();
        return ReadAll(dir / file);
    };
    const std::string first = generate(11, 0.4, "one/Level.json");
    // Equality across two folders also shows that neither the output path nor anything particular
    // to one run gets into the file.
    EXPECT_EQ(generate(11, 0.4, "two/Level.json"), first);
    EXPECT_NE(generate(12, 0.4, "three/Level.json"), first);
    EXPECT_NE(generate(11, 0.9, "four/Level.json"), first);
    EXPECT_EQ(Json::parse(first).value("name", ""), "Level");
    std::filesystem::remove_all(dir);
}

}  // namespace
