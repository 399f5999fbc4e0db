// The start-up hook: finding the single module registry among the resource folders, the fixed messages for
// none or several, and bringing the registered modules of authored data up (the shipped registry too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/core/configuration/StartupConfigurator.h"
#include "framework/core/modules/Bootstrapper.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "framework/core/testing/FrameworkRuntime.h"
#include "framework/core/utility/LoadSingleResource.h"
#include "framework/events/EventBusConfigModule.h"

namespace {

using Engine::LogLevel;
using Quillfen::Vessant::Common::Configuration::StartupConfigurator;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::EventBus::EventBusConfigModule;
using Quillfen::Vessant::Common::ModuleManagement::Bootstrapper;
using Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry;

// Runs start-up against small fixture folders and against the shipped assets, and checks which
// modules have an instance afterwards and what was logged. With hooks on, Startup itself finds the
// registry and brings its modules up; with hooks off, the test calls Bootstrap and can look at the
// state before it. Failures are seen from two sides: the runtime logs the hook's error and carries
// on, while direct calls throw it. The final test reads the shipped registry as plain JSON,
// without loading any module.
const std::string kNone =
    "No instances of ModuleRegistry found! Make sure an instance exists under the root of a Resources "
    "folder.";
const std::string kMultiple =
    "Multiple instances of ModuleRegistry found! Make sure there is only one instance under the roots of all "
    "Resources folders combined.";

// The name is a folder that serves as a whole asset root, so a test picks its registry, or the
// lack of one, by choosing folders.
std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(QUILLFEN_TEST_FIXTURES) / "framework/core/registry" / name;
}

// Passing false for hooks leaves Startup without the bring-up, which the test must then do itself
// if it needs modules.
Engine::RuntimeOptions WithRoots(std::vector<std::filesystem::path> roots, bool hooks,
                                 Engine::RuntimePlatform platform = Engine::RuntimePlatform::Android,
                                 Engine::BuildKind kind = Engine::BuildKind::Release) {
    Engine::RuntimeOptions options = FrameworkTesting::Options(kind, platform);
    options.assetRoots = std::move(roots);
    options.runStartupHooks = hooks;
    return options;
}

TEST(Bootstrap, TheStartupHookBringsUpTheRegistryOfTheResources) {
    Engine::LogCapture log;
    Engine::Runtime runtime(WithRoots({Fixture("single")}, true));
    runtime.Startup();
    // The frame rate is the visible effect of the configurator having run, and the log line below
    // tells which preset it took.
    EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "StartupConfigurator: using platform preset for Android"));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EventBusConfigModule* config = EventBusConfigModule::Instance();
    // The fixture mixes false and true among these flags, so a value read into the wrong one can
    // show up.
    EXPECT_FALSE(config->LogEmit());
    EXPECT_TRUE(config->LogAddListener());
    EXPECT_FALSE(config->LogRemoveListener());
    // Looking a module up through the registry and asking its class for the instance must end at
    // the same object, not at a second copy.
    EXPECT_EQ(ModuleRegistry::LoadModule<EventBusConfigModule>(), config);
    EXPECT_EQ(ModuleRegistry::LoadModule<StartupConfigurator>(), StartupConfigurator::Instance());
    EXPECT_EQ(ModuleRegistry::Load()->modules.size(), 2u);
}

TEST(Bootstrap, InstanceBeforeTheHookRanRaisesTheNoInstanceError) {
    Engine::Runtime runtime(WithRoots({Fixture("single")}, false));
    runtime.Startup();
    try {
        StartupConfigurator::Instance();
        // Reached only if Instance returned without throwing; it records the failure, as the
        // handler below would otherwise never run and the test would pass.
        ADD_FAILURE();
    } catch (const VessantCommonException& e) {
        EXPECT_EQ(e.what(),
                  std::string("No instances of StartupConfigurator is registered! Make sure you have an "
                              "instance registered on the ModuleRegistry."));
    }
    Bootstrapper::Bootstrap();
    // Both calls must now succeed and give the same object.
    EXPECT_EQ(StartupConfigurator::Instance(), StartupConfigurator::Instance());
    // The passes run once: a second bring-up meets the registrations of the first.
    EXPECT_THROW(Bootstrapper::Bootstrap(), VessantCommonException);
}

// Roots are fixture folder names, and message is the exact text expected both in the log and from
// a direct load.
struct MissingCase {
    const char* name;
    std::vector<std::string> roots;
    std::string message;
};

class BootstrapFaultTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(BootstrapFaultTest, NoneOrSeveralRegistriesBringNothingUp) {
    std::vector<std::filesystem::path> roots;
    for (const auto& root : GetParam().roots) roots.push_back(Fixture(root));
    Engine::LogCapture log;
    Engine::Runtime runtime(WithRoots(roots, true));
    // The hook's failure must not escape from Startup, or the checks that follow would not be
    // reached.
    runtime.Startup();
    // The hook's caller, the runtime, reports the error in its log.
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{GetParam().message});
    // With no single registry to work from, neither module may have been registered, even where
    // one of the folders holds a usable registry.
    EXPECT_THROW(EventBusConfigModule::Instance(), VessantCommonException);
    EXPECT_THROW(StartupConfigurator::Instance(), VessantCommonException);
    try {
        // The same lookup without the hook in between: here the error reaches the caller as an
        // exception with the same text.
        Quillfen::Vessant::Common::Utility::Utils::LoadSingleResource<ModuleRegistry>("ModuleRegistry");
        ADD_FAILURE();
    } catch (const VessantCommonException& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
}

// The last argument turns each case's name into the test's suffix. GoogleTest requires these to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Registries, BootstrapFaultTest,
    ::testing::Values(MissingCase{"NoRoots", {}, kNone}, MissingCase{"NoRegistry", {"empty"}, kNone},
                      // Two resource folders of one root, and two roots.
                      MissingCase{"TwoFolders", {"multiple"}, kMultiple},
                      MissingCase{"TwoRoots", {"single", "empty", "multiple"}, kMultiple}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bootstrap, ARegistryWithABadModuleReferenceNamesTheFault) {
    Engine::LogCapture log;
    Engine::Runtime runtime(WithRoots({Fixture("broken")}, true));
    runtime.Startup();
    // Stops the test on any other count, so that indexing the first entry below is valid.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Modules/Missing"), std::string::npos)
        << log.Texts(LogLevel::Error)[0];
    // One bad reference keeps the event bus module from coming up too.
    EXPECT_THROW(EventBusConfigModule::Instance(), VessantCommonException);
}

// The platform and build kind go into the runtime options, and line is the log text that shows
// which preset they led to.
struct ShippedCase {
    const char* name;
    Engine::RuntimePlatform platform;
    Engine::BuildKind kind;
    std::string line;
};

class ShippedModulesTest : public ::testing::TestWithParam<ShippedCase> {};

// The shipped registry also lists modules of the game layer, which this test program does not link; the
// framework's own shipped module assets are brought up here as the registry would.
TEST_P(ShippedModulesTest, TheFrameworksModuleAssetsComeUpAndPickTheirPreset) {
    Engine::LogCapture log;
    // Hooks are off because the registry is assembled by hand below.
    Engine::Runtime runtime(WithRoots({QUILLFEN_SOURCE_ASSETS}, false, GetParam().platform, GetParam().kind));
    runtime.Startup();
    auto& assets = Engine::AssetDatabase::Current();
    // The registry is a local that points at assets loaded through the database. It is declared
    // after the runtime and so is destroyed before it.
    ModuleRegistry registry;
    registry.modules = {&assets.Load<EventBusConfigModule>("Configuration/EventBusConfigModule"),
                        &assets.Load<StartupConfigurator>("Configuration/StartupConfigurator")};
    registry.Bootstrap();
    EXPECT_TRUE(EventBusConfigModule::Instance()->LogEmit());
    EXPECT_FALSE(EventBusConfigModule::Instance()->LogArguments());
    const StartupConfigurator* configurator = StartupConfigurator::Instance();
    // Compared with the chosen preset rather than a fixed number, so the shipped rates can be
    // tuned without touching this test; the next check still rejects zero and negative rates.
    EXPECT_EQ(Engine::Application::targetFrameRate(), configurator->ChoosePreset()->TargetFrameRate());
    EXPECT_GT(Engine::Application::targetFrameRate(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, GetParam().line)) << GetParam().line;
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// The editor case expects the editor preset instead of one named after its platform; the other
// three are told apart by platform.
INSTANTIATE_TEST_SUITE_P(
    Platforms, ShippedModulesTest,
    ::testing::Values(ShippedCase{"Android", Engine::RuntimePlatform::Android, Engine::BuildKind::Release,
                                  "StartupConfigurator: using platform preset for Android"},
                      ShippedCase{"IPhone", Engine::RuntimePlatform::IPhonePlayer, Engine::BuildKind::Release,
                                  "StartupConfigurator: using platform preset for IPhonePlayer"},
                      ShippedCase{"Linux", Engine::RuntimePlatform::LinuxPlayer,
                                  Engine::BuildKind::Development,
                                  "StartupConfigurator: using platform preset for LinuxPlayer"},
                      ShippedCase{"Editor", Engine::RuntimePlatform::LinuxEditor, Engine::BuildKind::Editor,
                                  "StartupConfigurator: using editorPreset"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShippedRegistry, ListsTheEventBusModuleBeforeEveryModuleThatMaySubscribeInInit) {
    std::ifstream file(std::filesystem::path(QUILLFEN_SOURCE_ASSETS) / "Resources/ModuleRegistry.json");
    ASSERT_TRUE(file.good());
    const Engine::Json registry = Engine::Json::parse(file);
    EXPECT_EQ(registry.at("type"), "ModuleRegistry");
    const Engine::Json& modules = registry.at("fields").at("modules");
    // Guards the index below and demands room for both modules looked for here.
    ASSERT_GE(modules.size(), 2u);
    // First place is stronger than "before the subscribers", and it needs no list of which modules
    // subscribe.
    EXPECT_EQ(modules[0], (Engine::Json{{"asset", "Configuration/EventBusConfigModule"}}));
    // Each comparison adds 0 or 1, so a total of one rules out both a missing entry and a
    // duplicate.
    int configurators = 0;
    for (const auto& entry : modules)
        configurators += entry == Engine::Json{{"asset", "Configuration/StartupConfigurator"}};
    EXPECT_EQ(configurators, 1);
}

}  // namespace
