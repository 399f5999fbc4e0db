// The start shared by the level fixtures: a headless runtime on test folders and the shipped assets, one
// physics step a frame, and the level modules (event bus, locator, template loader, a test database,
// progression, the game's configuration) brought up by the module registry; and the actors both
// fixtures find in their level.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Joystick.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "game/characters/EnemyCharacter.h"
#include "game/characters/PlayerCharacter.h"
#include "game/enemies/EnemyManager.h"
#include "support/FixtureRoots.h"

namespace QuillfenTests {

// `fixtureFolders` are folders under the test fixtures, searched before the shipped assets.
inline Engine::RuntimeOptions LevelRuntimeOptions(std::initializer_list<std::string_view> fixtureFolders,
                                                  double frameLength, int randomSeed) {
    std::vector<std::filesystem::path> fixtures;
    for (std::string_view folder : fixtureFolders)
        fixtures.emplace_back(std::string(QUILLFEN_TEST_FIXTURES) + "/" + std::string(folder));
    Engine::RuntimeOptions options;
    options.assetRoots = Testing::FixturesThenShipped(std::move(fixtures));
    options.headlessFrameLength = frameLength;
    options.randomSeed = randomSeed;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    return options;
}

// Loads the level modules with the level database `database` into `registry` and bootstraps them.
inline void BootstrapLevelModules(Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry& registry,
                                  std::string_view database) {
    using Quillfen::Vessant::Common::ModuleManagement::Module;
    auto& assets = Engine::AssetDatabase::Current();
    for (std::string_view path :
         {std::string_view("Modules/EventBusConfig"), std::string_view("Modules/Locator"),
          std::string_view("Modules/PrefabLoader"), database, std::string_view("Modules/Progression"),
          std::string_view("Configuration/GameConfig")})
        registry.modules.push_back(&assets.Load<Module>(path));
    registry.Bootstrap();
}

// The level a fixture plays and what the tests steer and watch in it, found below the level's root
// (inactive objects included).
struct LevelActors {
    template <typename T>
    static T& Load(std::string_view path) {
        return Engine::AssetDatabase::Current().Load<T>(path);
    }
    void FindActors() {
        player = level->GetComponentInChildren<Quillfen::Game::PlayerCharacter>(true);
        rival = level->GetComponentInChildren<Quillfen::Game::EnemyCharacter>(true);
        manager = level->GetComponentInChildren<Quillfen::Game::EnemyManager>(true);
        joystick = level->GetComponentInChildren<Engine::Joystick>(true);
        ASSERT_NE(player, nullptr);
    }

    Engine::GameObject* level = nullptr;
    Quillfen::Game::PlayerCharacter* player = nullptr;
    Quillfen::Game::EnemyCharacter* rival = nullptr;
    Quillfen::Game::EnemyManager* manager = nullptr;
    Engine::Joystick* joystick = nullptr;
};

}  // namespace QuillfenTests
