// The shipped start-up headless: the menus live in the game scene, not in the levels, and stay working
// while levels come and go. The autopilot plays the tutorial through the play menu's joystick; Replay and
// Next on the success menu bring in fresh levels whose players find that same joystick.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"
#include "framework/presentation/menus/MenuManager.h"
#include "game/autopilot/Autopilot.h"
#include "game/characters/PlayerCharacter.h"
#include "game/movement/PlayerMovement.h"
#include "game/support/ShippedGameOptions.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/PlayMenu.h"
#include "game/ui/SuccessMenu.h"

namespace {

namespace Menus = Quillfen::Vessant::Common::MenuManagement;
using Quillfen::Game::PlayerCharacter;
using Quillfen::Game::PlayerMovement;
using Quillfen::Game::UI::LevelEndMenu;
using Quillfen::Game::UI::PlayMenu;
using Quillfen::Game::UI::SuccessMenu;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;

class GameSceneMenusTest : public ::testing::Test {
protected:
    void SetUp() override { runtime.Startup(); }
    void TearDown() override {
        runtime.Shutdown();
        for (const auto& text : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << text;
    }

    static Menus::Menu<>* Shown() {
        auto* manager = Menus::MenuManager::Instance();
        return manager ? manager->ActiveMenu() : nullptr;
    }
    static Engine::GameObject* Level() { return PrefabLevelLoader::Instance()->CurrentLevelRuntime().get(); }

    // Runs until a level other than `previous` is in play, with the play menu shown.
    Engine::GameObject* NextLevelInPlay(const Engine::GameObject* previous) {
        const bool inPlay = runtime.RunUntil(
            [&] {
                auto* level = Level();
                return level && level != previous && !PrefabLevelLoader::Instance()->IsLoading() &&
                       Shown() == PlayMenu::Instance();
            },
            30);
        EXPECT_TRUE(inPlay);
        return inPlay ? Level() : nullptr;
    }

    // What is checked every time a level has come into play: the menus and their joystick belong to the
    // game scene, the level holds none, and its player reads the play menu's joystick.
    void ExpectPlayFromTheGameScene(Engine::GameObject& level, const std::string& levelNumber) {
        auto* manager = Menus::MenuManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(manager->transform().IsChildOf(level.transform()));
        EXPECT_TRUE(level.GetComponentsInChildren<Menus::Menu<>>(true).empty());
        EXPECT_TRUE(level.GetComponentsInChildren<Engine::Joystick>(true).empty());
        auto* stick = PlayMenu::Instance()->GetComponentInChildren<Engine::Joystick>();
        ASSERT_NE(stick, nullptr);
        EXPECT_EQ(PlayMenu::Instance()->transform().Find("LevelNumber")->GetComponent<Engine::Text>()->text,
                  levelNumber);
        runtime.RunFrames(2);
        auto* movement = level.GetComponentInChildren<PlayerMovement>();
        ASSERT_NE(movement, nullptr);
        EXPECT_EQ(movement->CurrentJoystick(), stick);
    }

    // The autopilot plays until the success menu shows; true when it came in time.
    bool PlayToSuccess() {
        Quillfen::Game::Autopilot::Autopilot pilot;
        bool levelEndSeen = false;
        const bool done = runtime.RunUntil(
            [&] {
                if (Shown() == SuccessMenu::Instance()) return true;
                if (Shown() == LevelEndMenu::Instance()) {
                    levelEndSeen = true;
                    pilot.Release();
                } else {
                    pilot.Step();
                }
                return false;
            },
            60);
        EXPECT_TRUE(levelEndSeen);
        return done;
    }

    void TapSuccessButton(const char* name) {
        Engine::Transform* button = SuccessMenu::Instance()->transform().Find(name);
        ASSERT_NE(button, nullptr) << name;
        Engine::InputScript script;
        script.At(1).Tap(0, button->GetComponent<Engine::RectTransform>()->GetScreenRect().center());
        Engine::Input::Play(script);
    }

    LevelsTesting::DataDirectory data;
    Engine::LogCapture log;
    Engine::Runtime runtime{QuillfenTests::ShippedGameOptions(data.path(), 3)};
};

TEST_F(GameSceneMenusTest, TheMenusOfTheGameSceneServeEveryLevelThroughReplayAndNext) {
    Engine::GameObject* tutorial = NextLevelInPlay(nullptr);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->name(), "Tutorial(Clone)");
    ExpectPlayFromTheGameScene(*tutorial, "Level 1");
    ASSERT_TRUE(PlayToSuccess());

    // Replay: the same level again, the same number, the play menu back in front.
    TapSuccessButton("Replay");
    Engine::GameObject* replayed = NextLevelInPlay(tutorial);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(replayed->name(), "Tutorial(Clone)");
    ExpectPlayFromTheGameScene(*replayed, "Level 1");
    ASSERT_TRUE(PlayToSuccess());

    // Next: the following level of the list, numbered on.
    TapSuccessButton("Next");
    Engine::GameObject* next = NextLevelInPlay(replayed);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->name(), "Tutorial(Clone)");
    ExpectPlayFromTheGameScene(*next, "Level 2");

    // Its player walks when the play menu's joystick is held.
    auto* player = next->GetComponentInChildren<PlayerCharacter>();
    ASSERT_NE(player, nullptr);
    const Engine::Vector3 start = player->transform().position();
    Quillfen::Game::Autopilot::Autopilot pilot;
    for (int frame = 0; frame < 60; ++frame) {
        pilot.Step();
        runtime.RunFrame();
    }
    EXPECT_GT(glm::distance(player->transform().position(), start), 1.f);
}

}  // namespace
