// Choice of the start-up preset by running platform, editor and fallback, with its log lines, and the
// null-reference error of a missing preset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/services/Log.h"
#include "framework/core/configuration/StartupConfigurator.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace {

using Engine::BuildKind;
using Engine::LogLevel;
using Engine::RuntimePlatform;
using Quillfen::Vessant::Common::Configuration::StartupConfigurationPreset;
using Quillfen::Vessant::Common::Configuration::StartupConfigurator;

// Identifies the preset a configurator applied by reading back the application's target frame
// rate, because each candidate in a test carries its own rate. The helper here sets that rate and
// returns the same preset, so one call can both prepare and pass it. The parameterised cases run a
// whole Bootstrap under a chosen build kind and platform and also check the log and the registered
// instance. The later tests call Init or ApplyPreset directly, or go through the module registry,
// to show what state remains after an error.
StartupConfigurationPreset& Preset(StartupConfigurationPreset& preset, int rate) {
    preset.SetTargetFrameRate(rate);
    return preset;
}

struct PresetCase {
    const char* name;
    BuildKind build;
    RuntimePlatform platform;
    // When false, editorPreset keeps its default, which lets a case show an editor build going on
    // to the fallback.
    bool withEditorPreset;
    int expectedRate;
    // Level at which the one log line must appear: the fallback is reported as a warning, the
    // other choices as information.
    LogLevel level;
    std::string line;
};

class StartupConfiguratorTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(StartupConfiguratorTest, ChoosesThePresetAndSetsTheFrameRate) {
    const PresetCase& c = GetParam();
    FrameworkTesting::Runtime rt(c.build, c.platform);
    StartupConfigurationPreset editor, fallback, mobile;
    // The three rates must differ, otherwise the frame rate read at the end could not tell which
    // preset was chosen.
    Preset(editor, 144), Preset(fallback, 30), Preset(mobile, 60);
    StartupConfigurator configurator;
    configurator.fallbackPreset = &fallback;
    if (c.withEditorPreset) configurator.editorPreset = &editor;
    // Two platforms share one preset asset.
    configurator.platformPresets = {{RuntimePlatform::Android, &mobile},
                                    {RuntimePlatform::IPhonePlayer, &mobile}};
    // Capture starts after the set-up, so the lines counted below come from Bootstrap alone.
    Engine::LogCapture log;
    configurator.Bootstrap();
    EXPECT_EQ(Engine::Application::targetFrameRate(), c.expectedRate);
    // The total covers the captured lines whatever their level, while the next check looks at one
    // level. Together they rule out a second message at another level.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Texts(c.level), std::vector<std::string>{c.line});
    EXPECT_EQ(StartupConfigurator::Instance(), &configurator);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, StartupConfiguratorTest,
    ::testing::Values(
        // The platform entry wins, also inside the editor.
        PresetCase{"AndroidEntryInEditor", BuildKind::Editor, RuntimePlatform::Android, true, 60,
                   LogLevel::Info, "StartupConfigurator: using platform preset for Android"},
        PresetCase{"IPhoneSharesThePreset", BuildKind::Release, RuntimePlatform::IPhonePlayer, false, 60,
                   LogLevel::Info, "StartupConfigurator: using platform preset for IPhonePlayer"},
        PresetCase{"EditorPreset", BuildKind::Editor, RuntimePlatform::LinuxEditor, true, 144, LogLevel::Info,
                   "StartupConfigurator: using editorPreset"},
        PresetCase{"EditorWithoutEditorPreset", BuildKind::Editor, RuntimePlatform::LinuxEditor, false, 30,
                   LogLevel::Warning, "StartupConfigurator: using fallbackPreset"},
        // On a device the editor preset is not a candidate.
        PresetCase{"DeviceWithoutEntry", BuildKind::Development, RuntimePlatform::LinuxPlayer, true, 30,
                   LogLevel::Warning, "StartupConfigurator: using fallbackPreset"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupConfigurator, AMissingPresetIsANullReferenceOutOfInit) {
    FrameworkTesting::Runtime rt(BuildKind::Release, RuntimePlatform::Android);
    StartupConfigurator noFallback;
    // With neither a platform entry nor a fallback, a release build has no candidate left, and
    // Init raises the error instead of returning quietly.
    EXPECT_THROW(noFallback.Init(), Engine::NullReferenceError);
    StartupConfigurator emptyEntry;
    StartupConfigurationPreset fallback;
    emptyEntry.fallbackPreset = &Preset(fallback, 30);
    // An entry that exists but holds null still wins the lookup. The valid fallback of 30 is not
    // used in its place, so Init raises the error.
    emptyEntry.platformPresets[RuntimePlatform::Android] = nullptr;
    EXPECT_THROW(emptyEntry.Init(), Engine::NullReferenceError);
    // The rate is still -1 rather than 30, so neither failed Init applied a preset.
    EXPECT_EQ(Engine::Application::targetFrameRate(), -1);
}

TEST(StartupConfigurator, AMissingFallbackStopsTheFirstPassAtTheConfigurator) {
    FrameworkTesting::Runtime rt(BuildKind::Release);
    StartupConfigurator configurator;
    StartupConfigurator later;  // a second configurator after it is never reached
    Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry registry;
    // Order matters here: the registry reaches the first configurator, whose missing fallback
    // raises the error, before it gets to the second.
    registry.modules = {&configurator, &later};
    EXPECT_THROW(registry.Bootstrap(), Engine::NullReferenceError);
    // The instance is registered before the preset is resolved, so it stays set although the pass
    // failed. Had the second configurator been reached, it could have shown up here instead.
    EXPECT_EQ(StartupConfigurator::Instance(), &configurator);
}

TEST(StartupConfigurator, ApplyPresetAndDefaults) {
    FrameworkTesting::Runtime rt;
    StartupConfigurationPreset preset;
    EXPECT_EQ(preset.TargetFrameRate(), 0);
    EXPECT_EQ(StartupConfigurationPreset::TypeName, "StartupConfigurationPreset");
    EXPECT_EQ(StartupConfigurationPreset::MenuName, "Quillfen/StartupConfigurationPreset");
    EXPECT_EQ(StartupConfigurator::TypeName, "StartupConfigurator");
    EXPECT_EQ(StartupConfigurator::MenuName, "Quillfen/StartupConfigurator");
    StartupConfigurator configurator;
    // Applying a preset directly needs no Bootstrap and no fallback: the rate of 90 goes straight
    // to the application.
    configurator.ApplyPreset(Preset(preset, 90));
    EXPECT_EQ(Engine::Application::targetFrameRate(), 90);
}

}  // namespace
