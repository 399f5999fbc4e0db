// Which joystick the player's movement reads: an authored one as it is, else the play menu's, found at
// run time in the loaded scenes (the menus live in the game scene, out of reach of a level's references).
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "framework/presentation/menus/MenuManager.h"
#include "game/support/ArchipelagoFixture.h"
#include "game/ui/PlayMenu.h"

namespace {

using QuillfenTests::ArchipelagoTest;

class PlayerJoystickTest : public ArchipelagoTest {
protected:
    // The shipped play menu under a menu manager that opens it, as the game scene holds it.
    void AddPlayMenu() {
        auto& ui = Engine::GameObject::Create("UI");
        Engine::Instantiate(Load("Prefabs/PlayMenu"), &ui.transform());
        playMenu = Quillfen::Game::UI::PlayMenu::Instance();
        ASSERT_NE(playMenu, nullptr);
        auto& manager = ui.AddComponent<Quillfen::Vessant::Common::MenuManagement::MenuManager>();
        manager.OpenMenu(playMenu);
        menuStick = playMenu->GetComponentInChildren<Engine::Joystick>();
        ASSERT_NE(menuStick, nullptr);
    }
    // A finger holds the play menu's joystick pushed fully to the right (world +X).
    void HoldMenuStickRight() {
        const Engine::Vector2 centre =
            menuStick->GetComponent<Engine::RectTransform>()->GetScreenRect().center();
        Engine::InputScript script;
        script.At(1).PointerDown(0, centre).At(2).PointerMove(
            0, centre + Engine::Vector2(menuStick->Radius(), 0));
        Engine::Input::Play(script);
        Steps(2);
        ASSERT_TRUE(menuStick->isHeld());
        ASSERT_GT(menuStick->Horizontal(), 0.9f);
    }

    Quillfen::Game::UI::PlayMenu* playMenu = nullptr;
    Engine::Joystick* menuStick = nullptr;
};

TEST_F(PlayerJoystickTest, AnAuthoredJoystickIsKeptAndOnceItIsGoneThePlayMenusIsFound) {
    AddPlayMenu();
    HoldMenuStickRight();
    const Engine::Vector3 start = WalkerPosition();
    Steps(10);
    EXPECT_EQ(movement->CurrentJoystick(), joystick);
    EXPECT_NEAR(glm::distance(WalkerPosition(), start), 0, 1e-4f) << "its own joystick is at rest";

    Engine::DestroyImmediate(joystick->gameObject());
    Steps(10);
    EXPECT_EQ(movement->CurrentJoystick(), menuStick);
    EXPECT_GT(WalkerPosition().x - start.x, 0.5f);
    EXPECT_NEAR(WalkerPosition().z, start.z, 1e-3f);
}

TEST_F(PlayerJoystickTest, AHiddenPlayMenusJoystickIsFoundAndReadOnceTheMenuIsShown) {
    // The level comes into play while another menu is shown; the play menu opens afterwards.
    Engine::DestroyImmediate(joystick->gameObject());
    AddPlayMenu();
    Quillfen::Vessant::Common::MenuManagement::MenuManager::Instance()->CloseMenu(playMenu);
    ASSERT_FALSE(playMenu->gameObject().activeInHierarchy());
    Steps(3);
    EXPECT_EQ(movement->CurrentJoystick(), menuStick);

    Quillfen::Game::UI::PlayMenu::Open();
    HoldMenuStickRight();
    const Engine::Vector3 start = WalkerPosition();
    Steps(10);
    EXPECT_GT(WalkerPosition().x - start.x, 0.5f);
}

}  // namespace
