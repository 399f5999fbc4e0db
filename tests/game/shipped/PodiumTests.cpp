// Every shipped level played to its end by the autopilot, on two seeds: through the whole success screen
// the first four of the final ranking stay on their spots, alive, with three dances and one cry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"
#include "framework/presentation/menus/MenuManager.h"
#include "game/autopilot/Autopilot.h"
#include "game/characters/Character.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/support/ShippedGameOptions.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/PlayMenu.h"
#include "game/ui/SuccessMenu.h"

namespace {

using Quillfen::Game::LevelEndCharacterManager;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;
namespace Menus = Quillfen::Vessant::Common::MenuManagement;

// Level indices run from 0 to 29, since Range below leaves out its end; with two seeds that makes
// 60 test cases.
constexpr int kShippedLevels = 30;

class PodiumTest : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    // Null while no menu manager exists. A menu's Instance() can be compared with this result, but
    // two nulls would also compare equal, which is why inPlay tests Shown() for null first.
    static Menus::Menu<>* Shown() {
        auto* manager = Menus::MenuManager::Instance();
        return manager ? manager->ActiveMenu() : nullptr;
    }

    // As fixture members these outlive the Runtime, which is a local of the test body: the data
    // directory is there for as long as the game runs, and the log can still be read after
    // shutdown.
    LevelsTesting::DataDirectory data;
    Engine::LogCapture log;
};

TEST_P(PodiumTest, TheFirstFourHoldTheirPodiumStatesThroughTheSuccessScreen) {
    const auto [levelIndex, seed] = GetParam();
    Engine::Runtime runtime{QuillfenTests::ShippedGameOptions(data.path(), seed)};
    runtime.Startup();
    auto& loader = *PrefabLevelLoader::Instance();
    // True once a loaded level other than notThis is current and the play menu is up. Right after
    // a level is requested the old one may still be current with its play menu showing, so the
    // caller passes that old level to keep it from counting as the new one.
    const auto inPlay = [&](const Engine::GameObject* notThis) {
        const Engine::GameObject* level = loader.CurrentLevelRuntime().get();
        return level && level != notThis && !loader.IsLoading() && Shown() &&
               Shown() == Quillfen::Game::UI::PlayMenu::Instance();
    };
    // The game's own start-up brings in a first level; it has to be in play before another is
    // asked for, so that there is an old level to tell the new one from.
    ASSERT_TRUE(runtime.RunUntil([&] { return inPlay(nullptr); }, 30));
    // Kept for its address alone: inPlay compares it and does not dereference it, so it may be
    // unloaded in the meantime.
    const Engine::GameObject* first = loader.CurrentLevelRuntime().get();
    loader.LoadLevelWithIndex(levelIndex);
    ASSERT_TRUE(runtime.RunUntil([&] { return inPlay(first); }, 30));
    runtime.RunFrames(2);

    Quillfen::Game::Autopilot::Autopilot pilot;
    // The condition also does the playing: each call moves the autopilot one step while the play
    // menu is up. It ends as soon as anything else is shown, win or loss alike; the success menu
    // checks at the end tell the two apart.
    ASSERT_TRUE(runtime.RunUntil(
        [&] {
            if (Shown() != Quillfen::Game::UI::PlayMenu::Instance()) return true;
            pilot.Step();
            return false;
        },
        240))
        << "the level was not won in time";
    pilot.Release();
    auto* manager = runtime.FindObjectOfType<LevelEndCharacterManager>();
    ASSERT_NE(manager, nullptr);
    const auto ranking = manager->FinalRanking();
    ASSERT_FALSE(ranking.empty());

    // Indexed by rank, the winner first. With three characters ranked, placed is 3 and the crying
    // state is not looked for.
    const char* states[] = {"Dance1", "Dance2", "Dance3", "Cry"};
    const size_t placed = std::min<size_t>(4, ranking.size());
    std::vector<Engine::Vector3> spots;
    // Taken once, before the frames below, so slow drift adds up against one fixed spot: 0.002 a
    // frame would pass the 0.01 limit within about five frames.
    for (size_t i = 0; i < placed; ++i) spots.push_back(ranking[i]->position());
    // The level-end screen for three seconds, then the success screen for five more.
    bool successShown = false;
    for (int frame = 0; frame < 400; ++frame) {
        runtime.RunFrame();
        // Remembers that the success menu came up at some frame; the check after the loop also
        // requires it to be the menu still shown at the end.
        successShown = successShown || Shown() == Quillfen::Game::UI::SuccessMenu::Instance();
        for (size_t i = 0; i < placed; ++i) {
            const auto& entry = ranking[i];
            // Tested before the entry is used, so a ranked character destroyed during the screens
            // fails the test here instead of crashing it.
            ASSERT_TRUE(entry);
            auto* character = entry->GetComponent<Quillfen::Game::Character>();
            ASSERT_EQ(entry->GetComponentInChildren<Engine::Animator>()->CurrentStateName(), states[i])
                << entry->gameObject().name() << " at frame " << frame;
            ASSERT_GT(character->Health(), 0) << entry->gameObject().name();
            ASSERT_LT(glm::distance(entry->position(), spots[i]), 0.01f) << entry->gameObject().name();
        }
    }
    EXPECT_TRUE(successShown);
    EXPECT_EQ(Shown(), Quillfen::Game::UI::SuccessMenu::Instance());
    // Shut down before the log is read, so that errors logged during shutdown count as well.
    runtime.Shutdown();
    for (const auto& text : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << text;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, PodiumTest,
                         ::testing::Combine(::testing::Range(0, kShippedLevels), ::testing::Values(1, 7)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique: level 12 with seed 7 becomes
                             // Level12Seed7.
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
