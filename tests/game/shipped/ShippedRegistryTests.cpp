// The shipped module registry brings level management up in a valid order. It lists game modules too,
// so it is tested where the game layer is linked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/core/modules/Bootstrapper.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/databases/PrefabLevelDatabase.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"

namespace {

using Quillfen::Vessant::Common::LevelManagement::LevelServiceLocator;
using Quillfen::Vessant::Common::LevelManagement::ProgressionManager;
using Quillfen::Vessant::Common::LevelManagement::Databases::PrefabLevelDatabase;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;

TEST(ShippedModuleRegistry, BringsUpLevelManagementWithTheLocatorBeforeTheLoaderAndTheProgressionManager) {
    // Declared before the runtime and so destroyed after it: the directory and the log capture are
    // in place for its whole life, construction included.
    LevelsTesting::DataDirectory data;
    Engine::LogCapture log;
    // Start-up hooks and the first scene are switched off, leaving the explicit Bootstrap call
    // below to bring the modules up.
    Engine::Runtime runtime(Engine::RuntimeOptions{.dataDirectory = data.path(),
                                                   .assetRoots = {QUILLFEN_SOURCE_ASSETS},
                                                   .runStartupHooks = false,
                                                   .loadFirstScene = false});
    runtime.Startup();
    Quillfen::Vessant::Common::ModuleManagement::Bootstrapper::Bootstrap();
    auto& locator = *LevelServiceLocator::Instance();
    // These compare pointers: the active service must be the singleton itself, not merely an
    // object of the same type.
    EXPECT_EQ(locator.ActiveLoader(), PrefabLevelLoader::Instance());
    EXPECT_EQ(locator.ActiveDatabase(), PrefabLevelDatabase::Instance());
    EXPECT_EQ(locator.ActiveProgressionManager(), ProgressionManager::Instance());
    // Picks out the registration messages in the order they were logged; other lines, including
    // further ones from the locator, are passed over.
    std::vector<std::string> registrations;
    for (const Engine::LogLine& line : log.Lines())
        if (line.text.starts_with("LevelServiceLocator: Registering")) registrations.push_back(line.text);
    // Comparing whole vectors checks order, names and number together. A loader registered twice
    // gives four entries and fails, as does a progression manager that comes before the loader.
    EXPECT_EQ(registrations, (std::vector<std::string>{
                                 "LevelServiceLocator: Registering level loader (PrefabLevelLoader)",
                                 "LevelServiceLocator: Registering progression manager (ProgressionManager)",
                                 "LevelServiceLocator: Registering level database (PrefabLevelDatabase)"}));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

}  // namespace
