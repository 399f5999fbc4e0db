// The level service locator: registration during start-up and its lines, repeated and competing
// registrations, the registry order it needs, empty slots, and LoadFirstLevelOnInit reaching the loader.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/modules/Bootstrapper.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/LoadFirstLevelOnInit.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/databases/PrefabLevelDatabase.h"
#include "framework/levels/events/LevelStartEvent.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/loaders/SceneLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"

namespace {

using Engine::LogLevel;
using LevelsTesting::DataDirectory;
using LevelsTesting::LevelsRuntime;
using Quillfen::Vessant::Common::LevelStartEvent;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::LevelManagement::LevelServiceLocator;
using Quillfen::Vessant::Common::LevelManagement::LoadFirstLevelOnInit;
using Quillfen::Vessant::Common::LevelManagement::ProgressionManager;
using Quillfen::Vessant::Common::LevelManagement::Databases::PrefabLevelDatabase;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;
using Quillfen::Vessant::Common::LevelManagement::Loaders::SceneLevelLoader;
using Quillfen::Vessant::Common::Utility::ComponentInitEventType;

// The warnings and errors about repeated or competing registrations do not begin with this prefix,
// so filtering the log by it leaves just the registrations that were accepted.
constexpr std::string_view Registering = "LevelServiceLocator: Registering";

// Start-up is left to the test body instead of SetUp, because the module list and its order are
// what most of these tests vary, and some lists are meant to fail.
class LevelServiceLocatorTest : public ::testing::Test {
protected:
    // Runs start-up and returns the VessantCommonException message it raised, or "" when it raised none.
    std::string BootstrapError(std::initializer_list<std::string_view> modules) {
        // Another exception type is not caught here and fails the test by itself. The empty string
        // for a clean start-up makes a missing error show up as a plain mismatch with the expected
        // message.
        try {
            run.Bootstrap(modules);
        } catch (const VessantCommonException& e) {
            return e.what();
        }
        return "";
    }
    // Instance() is dereferenced unchecked, so the locator must already have been registered. That
    // still holds after a start-up that failed at a later module, which is how the tests below
    // look at slots after an error.
    LevelServiceLocator& locator() { return *LevelServiceLocator::Instance(); }

    // Declared before the runtime that is built on it, so that destruction in reverse order ends
    // the runtime while the directory object still exists.
    DataDirectory data;
    LevelsRuntime run{data};
};

// The database is listed ahead of the progression manager here, yet its line is expected last,
// because databases register in a second pass after the modules of the first.
TEST_F(LevelServiceLocatorTest, StartUpFillsAllThreeSlotsWithTheFirstPassRegistrationsBeforeTheDatabase) {
    run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                   "Databases/FiveNormal", "Modules/Progression"});
    EXPECT_EQ(locator().ActiveLoader(), PrefabLevelLoader::Instance());
    EXPECT_EQ(locator().ActiveDatabase(), PrefabLevelDatabase::Instance());
    EXPECT_EQ(locator().ActiveProgressionManager(), ProgressionManager::Instance());
    // The whole vector is compared, so a changed order, an extra line or a missing one fails here
    // even when the three slots are filled correctly.
    EXPECT_EQ(
        run.LinesStartingWith(Registering),
        (std::vector<std::string>{"LevelServiceLocator: Registering level loader (PrefabLevelLoader)",
                                  "LevelServiceLocator: Registering progression manager (ProgressionManager)",
                                  "LevelServiceLocator: Registering level database (PrefabLevelDatabase)"}));
    EXPECT_EQ(locator().ActiveDatabase()->LevelCount(), 5);
}

TEST_F(LevelServiceLocatorTest, TheSameObjectRegisteringAgainIsIgnoredWithAWarning) {
    run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                   "Databases/FiveNormal", "Modules/Progression"});
    // Start-up has already written three registration lines. Without this clear, the check further
    // down that no such line appears would fail.
    run.log.Clear();
    // The three calls run in the order loader, database, progression manager, and the expected
    // warnings follow that order rather than the order of start-up.
    locator().RegisterActiveLoader(PrefabLevelLoader::Instance());
    locator().RegisterActiveDatabase(PrefabLevelDatabase::Instance());
    locator().RegisterActiveProgressionManager(ProgressionManager::Instance());
    EXPECT_EQ(
        run.log.Texts(LogLevel::Warning),
        (std::vector<std::string>{
            "LevelServiceLocator: The same level loader is trying to register itself again. Ignoring.",
            "LevelServiceLocator: The same level database is trying to register itself again. Ignoring.",
            "LevelServiceLocator: The same progression manager is trying to register itself again. "
            "Ignoring."}));
    // A repeat has to be turned away before the registration line is written, not merely warned
    // about afterwards.
    EXPECT_TRUE(run.LinesStartingWith(Registering).empty());
    EXPECT_EQ(locator().ActiveLoader(), PrefabLevelLoader::Instance());
}

TEST_F(LevelServiceLocatorTest, ASecondObjectForAFilledSlotRaisesAndLeavesTheSlot) {
    run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                   "Databases/FiveNormal", "Modules/Progression"});
    // These are further assets of the same classes that already fill the slots, so the locator has
    // to compare objects. A check by class alone would treat them as harmless repeats.
    auto& otherLoader = run.Load<PrefabLevelLoader>("Modules/PrefabLoaderLinear");
    auto& otherDatabase = run.Load<PrefabLevelDatabase>("Databases/SingleLevel");
    // A local object that never went through start-up is enough, since the locator is expected to
    // refuse its address and keep the registered manager.
    ProgressionManager otherManager;
    // Turns one call into its error text, as BootstrapError does for start-up. A call that raises
    // nothing yields "", which matches none of the expected messages.
    auto message = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const VessantCommonException& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(message([&] { locator().RegisterActiveLoader(&otherLoader); }),
              "LevelServiceLocator: Multiple level loaders detected! Check the module registry and make sure "
              "there is "
              "only one level loader registered.");
    EXPECT_EQ(message([&] { locator().RegisterActiveDatabase(&otherDatabase); }),
              "LevelServiceLocator: Multiple level databases detected! Check the module registry and make "
              "sure there "
              "is only one level database registered.");
    EXPECT_EQ(message([&] { locator().RegisterActiveProgressionManager(&otherManager); }),
              "LevelServiceLocator: Multiple progression managers detected! Check the module registry and "
              "make sure "
              "there is only one progression manager registered.");
    // Checked after all three refusals, so a registration that overwrote its slot before raising
    // would be caught here.
    EXPECT_EQ(locator().ActiveLoader(), PrefabLevelLoader::Instance());
    EXPECT_EQ(locator().ActiveDatabase(), PrefabLevelDatabase::Instance());
    EXPECT_EQ(locator().ActiveProgressionManager(), ProgressionManager::Instance());
}

TEST_F(LevelServiceLocatorTest, TemplateAndSceneLoaderListedTogetherStopStartUpAtTheSecond) {
    // Both loaders register in the first pass. The exception leaves start-up at the fourth module,
    // so the progression manager, listed last, never gets its turn and its slot is still null
    // below.
    EXPECT_EQ(BootstrapError({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                              "Modules/SceneLoaderAdditive", "Databases/FiveNormal", "Modules/Progression"}),
              "LevelServiceLocator: Multiple level loaders detected! Check the module registry and make sure "
              "there is "
              "only one level loader registered.");
    EXPECT_EQ(locator().ActiveLoader(), PrefabLevelLoader::Instance());
    EXPECT_EQ(locator().ActiveProgressionManager(), nullptr);
}

TEST_F(LevelServiceLocatorTest, TwoDatabaseClassesStopTheSecondPass) {
    EXPECT_EQ(BootstrapError({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                              "Databases/FiveNormal", "Databases/SceneLevels", "Modules/Progression"}),
              "LevelServiceLocator: Multiple level databases detected! Check the module registry and make "
              "sure there "
              "is only one level database registered.");
    // The database listed first keeps the slot. The competing one raises without replacing it.
    EXPECT_EQ(locator().ActiveDatabase(), PrefabLevelDatabase::Instance());
}

TEST_F(LevelServiceLocatorTest, LocatorListedAfterTheLoaderStopsStartUpWithItsMissingInstanceError) {
    // The loader registers itself through the locator's instance during the first pass, so the
    // locator must stand above it in the list. The slots are not examined afterwards because no
    // locator instance exists to ask.
    EXPECT_EQ(
        BootstrapError({"Modules/EventBusConfig", "Modules/PrefabLoader", "Modules/Locator",
                        "Databases/FiveNormal", "Modules/Progression"}),
        "No instances of LevelServiceLocator is registered! Make sure you have an instance registered on the "
        "ModuleRegistry.");
}

TEST_F(LevelServiceLocatorTest, EmptySlotsAreEmptyAndTheirUsersMeetANullReference) {
    // Start-up succeeds without a loader, database or progression manager. The gap shows only when
    // something uses an empty slot, so the getters return null and the error comes from the user
    // of the slot.
    run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator"});
    EXPECT_EQ(locator().ActiveLoader(), nullptr);
    EXPECT_EQ(locator().ActiveDatabase(), nullptr);
    EXPECT_EQ(locator().ActiveProgressionManager(), nullptr);
    EXPECT_THROW(LevelStartEvent::CurrentLevel(), Engine::NullReferenceError);
    // PerformAction is called directly, so the component needs neither a game object nor a frame
    // here.
    LoadFirstLevelOnInit action;
    EXPECT_THROW(action.PerformAction(), Engine::NullReferenceError);
}

TEST_F(LevelServiceLocatorTest, LoadFirstLevelOnInitLoadsTheFirstLevelBeforeItsFirstFrame) {
    run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                   "Databases/FiveNormal", "Modules/Progression"});
    auto& object = Engine::GameObject::Create("Level starter");
    auto& starter = object.AddComponent<LoadFirstLevelOnInit>();
    EXPECT_EQ(starter.actionTime, ComponentInitEventType::BeforeFirstFrame);
    // Adding the component must not start the load. The request belongs to the frame that follows,
    // which is why the same flag is read on both sides of RunFrame.
    EXPECT_FALSE(PrefabLevelLoader::Instance()->HasFirstLevelOfTheSessionLoaded());
    run.runtime.RunFrame();
    EXPECT_TRUE(PrefabLevelLoader::Instance()->HasFirstLevelOfTheSessionLoaded());
    // Further frames give the load time to settle before the index is read, and would also expose
    // a component that repeats its request.
    run.runtime.RunFrames(2);
    EXPECT_EQ(PrefabLevelLoader::Instance()->CurrentLevelIndex(), 0);
    // Once per component: no second request, so no warning about a repeated first level.
    EXPECT_TRUE(run.log.Texts(LogLevel::Warning).empty());
}

}  // namespace
