// A headless runtime with the level modules brought up and the "Arena" test level: island A (x and z in
// [-4, 4]) with two trees, a first-tier weapon chest (limit 1) and the player and one rival; island B
// (x in [8, 16]) two cells of water east of it with the level end in its far corner; island C north of B.
// The enemy manager lists B then C as target islands. A second rival and a second chest on island A are
// authored inactive for the tests that want them. The player is steered only through the joystick.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/Log.h"
#include "engine/ui/Joystick.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "game/ai/EnemyAI.h"
#include "game/characters/EnemyCharacter.h"
#include "game/characters/PlayerCharacter.h"
#include "game/enemies/EnemyManager.h"
#include "game/movement/EnemyMovement.h"
#include "game/stack/PlayerStack.h"
#include "game/support/JoystickSteering.h"
#include "game/support/LevelModules.h"

namespace QuillfenTests {

class ArenaTest : public ::testing::Test, protected LevelActors, protected JoystickSteering<ArenaTest> {
protected:
    friend class JoystickSteering<ArenaTest>;
    static constexpr float kStep = 0.02f;  // one frame, one physics step

    static Engine::RuntimeOptions Options() {
        return LevelRuntimeOptions({"game/rivals", "game/characters"}, kStep, 11);
    }

    void SetUp() override {
        runtime.Startup();
        BootstrapLevelModules(registry, "Databases/ArenaOnly");
    }
    void TearDown() override {
        for (const auto& text : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << text;
        runtime.Shutdown();
    }

    // Loads the level through the template loader (so that its completion is recorded) and runs until it
    // plays.
    void Spawn() {
        auto& loader = *Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader::Instance();
        loader.LoadFirstLevel();
        ASSERT_TRUE(RunUntil([&] { return !loader.IsLoading(); }, 1));
        Frames(1);
        level = loader.CurrentLevelRuntime().get();
        ASSERT_NE(level, nullptr);
        FindActors();
        ASSERT_TRUE(player && rival && manager && joystick);
    }
    Engine::GameObject& Find(std::string_view path) const {
        Engine::Transform* found = level->transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->gameObject();
    }
    // A further rival at `position` in the level, listed by the enemy manager.
    Quillfen::Game::EnemyCharacter& SpawnRival(const Engine::Vector3& position) {
        auto& obj = Engine::Instantiate(Load<Engine::Template>("Prefabs/RivalCharacter"), position,
                                        Engine::IdentityRotation(), &level->transform());
        obj.GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = position;
        auto& enemy = *obj.GetComponent<Quillfen::Game::EnemyCharacter>();
        manager->enemyList.emplace_back(&enemy);
        return enemy;
    }
    // Takes every behaviour away from a rival's AI, so that it only moves where a test sends it.
    static void Idle(Quillfen::Game::EnemyCharacter& enemy) {
        enemy.GetComponent<Quillfen::Game::EnemyAI>()->states.clear();
    }
    // Stops the manager's free log drops, which would change carried counts under a test.
    void StopLogDrops() { manager->StopAllRoutines(); }

    // Drops `count` free logs at a rival's feet, one a frame, and lets the pickups finish.
    void GiveLogs(Quillfen::Game::Character& character, int count) {
        for (int i = 0; i < count; ++i) {
            Engine::Instantiate(Load<Engine::Template>("Prefabs/WoodenLog"),
                                character.transform().position() - Engine::Vector3(0, 0.7f, 0),
                                Engine::IdentityRotation());
            Frames(1);
        }
        RunSeconds(1.0);
    }
    static int Carried(Quillfen::Game::Character& character) {
        return static_cast<int>(
            character.GetComponentInChildren<Quillfen::Game::PlayerStack>()->StackList.size());
    }

    Engine::LogCapture log;
    Engine::Runtime runtime{Options()};
    Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry registry;
};

}  // namespace QuillfenTests
