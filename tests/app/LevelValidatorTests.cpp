// The level validator: every shipped level holds; each invariant, broken once in a shipped level, gives
// its own fault line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LevelValidator.h"
#include "app/LevelsCommand.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/PathContext.h"
#include "engine/data/Template.h"
#include "engine/physics/Grid.h"
#include "engine/runtime/Runtime.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/bridge/PlayerGroundBlockPlacer.h"
#include "game/characters/EnemyCharacter.h"
#include "game/characters/PlayerCharacter.h"
#include "game/enemies/EnemyManager.h"
#include "game/trees/Tree.h"
#include "support/FixtureRoots.h"

namespace {

using Engine::GameObject;

// Spawns levels from the fixture and shipped assets in a started runtime and reads the fault lines
// that ValidateLevel returns for them. Most tests alter the spawned instance through its
// components or transforms before validating and destroy it at once afterwards, so a change
// reaches neither the template nor the next case. The command tests at the end need no fixture:
// they hand a whole asset directory to RunLevelsValidate and compare its return code and its
// complete output.
class LevelValidatorTest : public ::testing::Test {
protected:
    // Static because the runtime member's initializer calls it while the fixture is still being
    // constructed. With loadFirstScene off, the levels in play are those a test spawns itself.
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions options;
        options.assetRoots = Testing::FixturesThenShipped({QUILLFEN_TEST_FIXTURES "/app"});
        options.loadFirstScene = false;
        return options;
    }
    Engine::Runtime runtime{Options()};

    void SetUp() override { runtime.Startup(); }

    GameObject& Spawn(const std::string& path) {
        return Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>(path));
    }
    // The path is relative to the level's root. A path that is not there throws with its name, so
    // a renamed object in a level shows up as that message and not as a null dereference.
    static GameObject& Find(GameObject& level, const std::string& path) {
        Engine::Transform* found = level.transform().Find(path);
        if (!found) throw std::runtime_error("no " + path);
        return found->gameObject();
    }
    // Matches part of a line, so an expected text can leave out what the validator puts around it,
    // such as the level name in front.
    static bool HasFault(const std::vector<std::string>& faults, const std::string& fragment) {
        for (const auto& fault : faults)
            if (fault.find(fragment) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LevelValidatorTest, EveryShippedLevelHoldsEveryInvariant) {
    for (const char* path : {"Levels/Tutorial", "Levels/Meadow", "Levels/Harbour", "Levels/Bonus",
                             "Levels/Archipelago", "Levels/Reef"}) {
        auto& level = Spawn(path);
        // Comparing with an empty vector, not asking for empty(), makes a failure print the fault
        // lines themselves.
        EXPECT_EQ(App::ValidateLevel(level, path), std::vector<std::string>{}) << path;
        Engine::DestroyImmediate(level);
    }
}

// A case passes when its text is found and it is the only fault. A break that also upsets a second
// invariant therefore fails the test, so each edit has to stay as narrow as it can.
TEST_F(LevelValidatorTest, EachBrokenInvariantIsReportedByItsOwnLine) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> breakIt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a layer without a name", [](GameObject& l) { Find(l, "Woods").SetLayer(20); },
         "Woods is on layer 20, which has no name"},
        {"a tree off the Tree layer", [](GameObject& l) { Find(l, "Trees/Tree0_0").SetLayer(0); },
         "the tree Trees/Tree0_0 is not on layer \"Tree\""},
        {"a rival without the Enemy tag", [](GameObject& l) { Find(l, "Rivals/Rival0").SetTag("Untagged"); },
         "the rival Rivals/Rival0 is not tagged \"Enemy\""},
        {"one target island",
         [](GameObject& l) {
             // Cuts the list to its first entry, one short of the two that the message asks for.
             l.GetComponentInChildren<Quillfen::Game::EnemyManager>()->targetIslandList.resize(1);
         },
         "1 target islands; at least two are needed"},
        {"three podium spots",
         [](GameObject& l) { Engine::DestroyImmediate(Find(l, "LevelEnd/Podium/Spot3")); },
         "3 podium spots instead of four"},
        {"grid cells too small",
         [](GameObject& l) {
             // 1.5 lies under the 1.8 that a cell has to exceed.
             l.GetComponentInChildren<Engine::Grid>()->SetCellSize({1.5f, 1.5f, 1.5f});
         },
         "has cells of 1.5 x 1.5, not larger than 1.8"},
        {"a rival without its target island",
         [](GameObject& l) {
             // Only the reference is cleared; the island stays in the level. The first
             // EnemyCharacter found has to be Rival0, since the expected line names it.
             l.GetComponentInChildren<Quillfen::Game::EnemyCharacter>()->TargetIsland = nullptr;
         },
         "the rival Rival0: EnemyCharacter.TargetIsland is not set"},
        {"a rival without a bridge builder",
         [](GameObject& l) {
             // The dereferenced component is destroyed, not its game object, so the rival is still
             // there to be reported as lacking it.
             Engine::DestroyImmediate(
                 *Find(l, "Rivals/Rival0").GetComponent<Quillfen::Game::PlayerGroundBlockPlacer>());
         },
         "the rival Rival0 has no PlayerGroundBlockPlacer"},
        {"a bridge builder without a block template",
         [](GameObject& l) {
             // The template field is protected: set it as authored data would.
             Engine::Json fields = {{"_blockPrefab", nullptr}};
             Engine::PathContext context;
             // In Read mode values go from the JSON into the component, and the JSON holds just
             // this one key.
             Engine::Reflector reader(Engine::Reflector::Mode::Read, fields, context);
             // The way leads through PlayerCharacter because rivals carry a
             // PlayerGroundBlockPlacer too; a direct search of the level could end at one of
             // theirs.
             l.GetComponentInChildren<Quillfen::Game::PlayerCharacter>()
                 ->GetComponent<Quillfen::Game::PlayerGroundBlockPlacer>()
                 ->Reflect(reader);
         },
         "places no block template"},
        {"no route", [](GameObject& l) { Engine::DestroyImmediate(Find(l, "AutopilotRoute")); },
         "0 autopilot routes instead of one"},
        {"a route that does not end at the level end",
         [](GameObject& l) {
             // The route object stays, so the count of routes is still right and only its last
             // marker is wrong.
             l.GetComponentInChildren<Quillfen::Game::Autopilot::AutopilotRoute>()->markers.pop_back();
         },
         "the autopilot route does not end at the level end"},
    };
    for (const auto& c : cases) {
        auto& level = Spawn("Levels/Meadow");
        c.breakIt(level);
        const auto faults = App::ValidateLevel(level, "Meadow");
        EXPECT_TRUE(HasFault(faults, c.expected)) << c.name << ": " << ::testing::PrintToString(faults);
        // Together with the check above: one line, and it is the expected one.
        EXPECT_EQ(faults.size(), 1u) << c.name << ": " << ::testing::PrintToString(faults);
        Engine::DestroyImmediate(level);
    }
}

TEST_F(LevelValidatorTest, ARivalInTheColourOfAnotherCharacterOrOfTheDeadGreyIsReported) {
    struct Case {
        const char* name;
        const char* wornBy;  // the rival whose body colour Rival1 is given, or a material
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"two rivals alike", "Rivals/Rival0",
         "the rival Rivals/Rival1 has the body colour of the rival Rivals/Rival0"},
        {"a rival like the player", "Materials/PlayerBody",
         "the rival Rivals/Rival1 has the body colour of the player"},
        {"a rival in the grey of death", "Materials/DeadGrey",
         "the rival Rivals/Rival1 has the body colour of the dead grey"},
    };
    for (const auto& c : cases) {
        auto& level = Spawn("Levels/Harbour");
        // Returns the renderer by reference, as it serves both to read the colour of one rival and
        // to replace that of another.
        auto body = [&](const char* rival) -> Engine::SkinnedMeshRenderer& {
            return *Find(level, rival).GetComponent<Quillfen::Game::EnemyCharacter>()->mySkinMesh;
        };
        const std::string wornBy = c.wornBy;
        // The prefix picks the source: "Materials/DeadGrey" is loaded as an asset, while
        // "Rivals/Rival0" is looked up in the level and gives the material its renderer wears now.
        Engine::Material& colour = wornBy.starts_with("Materials/")
                                       ? Engine::AssetDatabase::Current().Load<Engine::Material>(wornBy)
                                       : *body(c.wornBy).sharedMaterial();
        // Points Rival1's renderer at the other material and leaves both materials as they are, so
        // a loaded asset is not changed for later cases.
        body("Rivals/Rival1").SetSharedMaterial(&colour);
        const auto faults = App::ValidateLevel(level, "Harbour");
        // The whole list is compared, so a second fault or another prefix fails too. The prefix is
        // the name passed to ValidateLevel.
        EXPECT_EQ(faults, std::vector<std::string>{std::string("Harbour: ") + c.expected}) << c.name;
        Engine::DestroyImmediate(level);
    }
}

TEST_F(LevelValidatorTest, ABlockTemplateThatIsOnlyATriggerIsNotWalkable) {
    auto& level = Spawn("Levels/TriggerBlocks");
    const auto faults = App::ValidateLevel(level, "TriggerBlocks");
    // The fault comes with the level's own data, not from an edit here. Other fault lines beside
    // this one are allowed.
    EXPECT_TRUE(HasFault(faults, "the block template Prefabs/TriggerBlock is not walkable at once"))
        << ::testing::PrintToString(faults);
}

}  // namespace

namespace {

TEST(LevelsValidateCommand, TheShippedDatabasePassesWithAOneLineSummary) {
    std::ostringstream out;
    EXPECT_EQ(App::RunLevelsValidate({}, QUILLFEN_SOURCE_ASSETS, out), 0);
    EXPECT_EQ(out.str(), "30 levels checked, no faults\n");
}

TEST(LevelsValidateCommand, ADatabaseThatCannotBePlayedForEverIsRefused) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json& levels)> edit;
        const char* fault;
    };
    // Levels are counted from 0 in both places: the edit of levels[1] is reported as level 1.
    const Case cases[] = {
        {"Tutorials only",
         [](nlohmann::json& levels) {
             for (auto& level : levels) level["levelType"] = "Tutorial";
         },
         "the level database holds only Tutorial levels: after the first complete play-through no level "
         "could be loaded\n"},
        {"a type that is no member", [](nlohmann::json& levels) { levels[1]["levelType"] = 77; },
         "level 1 (Levels/Meadow): the level type 77 is none of Normal, Tutorial, Bonus\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the shipped assets with the database edited.
        const auto assets = std::filesystem::temp_directory_path() /
                            ("quillfen-database-" + std::to_string(std::random_device{}()));
        // The edit is made in a copy, so the shipped assets stay as they are for the other tests.
        // The copy has to be recursive because the database lies in a subdirectory.
        std::filesystem::copy(QUILLFEN_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
        const auto file = assets / "Configuration" / "PrefabLevelDatabase.json";
        nlohmann::json database = nlohmann::json::parse(std::ifstream(file));
        // operator[] gives a reference into the document, so the edit changes the database that is
        // written out below.
        c.edit(database["fields"]["Levels"]);
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the validator reads it.
        std::ofstream(file) << database.dump();
        std::ostringstream out;
        EXPECT_EQ(App::RunLevelsValidate({}, assets, out), 1);
        // The full output is compared: after a fault no summary line may follow.
        EXPECT_EQ(out.str(), c.fault);
        std::filesystem::remove_all(assets);
    }
}

}  // namespace
