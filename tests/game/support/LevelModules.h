// The start shared by the level fixtures: a headless runtime on the shipped assets plus test folders, one
// physics step a frame, and the level modules (event bus, locator, template loader, a test database,
// progression, the game's configuration) brought up by the module registry.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/data/AssetDatabase.h"
#include "engine/runtime/Runtime.h"
#include "framework/core/modules/ModuleRegistry.h"

namespace QuillfenTests {

// `fixtureFolders` are folders under the test fixtures, searched after the shipped assets.
inline Engine::RuntimeOptions LevelRuntimeOptions(std::initializer_list<std::string_view> fixtureFolders,
                                                  double frameLength, int randomSeed) {
    Engine::RuntimeOptions options;
    options.assetRoots = {QUILLFEN_SOURCE_ASSETS};
    for (std::string_view folder : fixtureFolders)
        options.assetRoots.emplace_back(std::string(QUILLFEN_TEST_FIXTURES) + "/" + std::string(folder));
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

}  // namespace QuillfenTests
