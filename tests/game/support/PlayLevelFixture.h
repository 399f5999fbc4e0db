// A headless runtime with the level modules brought up (event bus, locator, template loader, a two-level
// database, progression, the game's configuration) and the shipped templates plus the test levels as
// asset roots. The test level holds two islands with water between them, trees, the player, one rival,
// the enemy manager, a checkpoint, the game flow's state machine and the three menus. The player is
// steered only through the play menu's joystick, by scripted pointer drags.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/Log.h"
#include "engine/ui/Joystick.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "game/characters/EnemyCharacter.h"
#include "game/characters/PlayerCharacter.h"
#include "game/enemies/EnemyManager.h"
#include "game/support/JoystickSteering.h"
#include "game/support/LevelModules.h"
#include "game/trees/Tree.h"

namespace QuillfenTests {

class PlayLevelTest : public ::testing::Test,
                      protected LevelActors,
                      protected JoystickSteering<PlayLevelTest> {
protected:
    friend class JoystickSteering<PlayLevelTest>;
    static constexpr float kStep = 0.02f;  // one frame, one physics step

    static Engine::RuntimeOptions Options() { return LevelRuntimeOptions({"game/characters"}, kStep, 7); }

    void SetUp() override {
        runtime.Startup();
        BootstrapLevelModules(registry, "Databases/TwoLevels");
    }
    void TearDown() override { runtime.Shutdown(); }

    // Spawns a level template straight into the scene (without the loader) and finds its actors; with
    // `start`, runs the first frame (the flow enters play and opens the play menu with the joystick).
    void Spawn(std::string_view levelPath = "Levels/TwoIslands", bool start = true) {
        level = &Engine::Instantiate(Load<Engine::Template>(levelPath));
        FindActors();
        if (start) Frames(1);
    }
    Quillfen::Game::Tree& TreeNamed(std::string_view name) const {
        Engine::Transform* found = level->transform().Find("Trees/" + std::string(name));
        EXPECT_NE(found, nullptr) << name;
        return *found->GetComponent<Quillfen::Game::Tree>();
    }
    Engine::GameObject& Child(Quillfen::Game::Character& character, std::string_view name) const {
        Engine::Transform* found = character.transform().Find(name);
        EXPECT_NE(found, nullptr) << name;
        return found->gameObject();
    }

    // Walks the player up to stand `distance` away from `point`, on the side it comes from.
    bool WalkNextTo(Engine::Vector3 point, float distance) {
        Engine::Vector3 from = player->transform().position() - point;
        from.y = 0;
        const Engine::Vector3 stand = point + glm::normalize(from) * distance;
        return WalkTo({stand.x, player->transform().position().y, stand.z}, 0.15f);
    }

    static bool InRange(const Quillfen::Game::DamageDealer& dealer,
                        const Quillfen::Game::Damageable& target) {
        for (const auto& entry : dealer.DamageablesInRange)
            if (entry.Raw() == &target) return true;
        return false;
    }
    static Engine::Material* BodyMaterial(Quillfen::Game::Character& character) {
        return character.mySkinMesh->sharedMaterial();
    }

    Engine::LogCapture log;
    Engine::Runtime runtime{Options()};
    Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry registry;
};

}  // namespace QuillfenTests
