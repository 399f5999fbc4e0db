// The attribution developer key is a secret: a whole run with every log switch on writes it to no log
// line, no log file and no outbox, while the service did receive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/Application.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AttributionService.h"
#include "sdk/services/AttributionSettings.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using Quillfen::SDK::Services::AttributionService;
using Quillfen::SDK::Services::AttributionSettings;
using SdkTesting::SdkRun;

constexpr const char* Key = "DEVKEY-a81f3c9d77e2";

// Plays a little of everything the wrappers react to, then quits; returns every captured line.
std::vector<Engine::LogLine> PlayAndQuit(SdkRun& run) {
    auto& attribution = AttributionService::Current();
    attribution.DeliverConversionData(R"({"af_status":"Organic","is_first_launch":true})");
    attribution.DeliverConversionDataFailure("network error");
    attribution.DeliverAppOpenAttribution(R"({"link":"https://example.invalid/x"})");
    attribution.DeliverAppOpenAttributionFailure("no link");
    SdkRun::EmitStart(0);
    SdkRun::EmitCompleted(0, true);
    SdkRun::EmitStart(1);
    run.runtime.RunFrames(5);
    EXPECT_TRUE(attribution.UsesDevKey(Key))
        << "the run must have used the key for this test to mean anything";
    EXPECT_EQ(attribution.SentEvents().size(), 1u);
    Engine::Application::Quit();
    run.runtime.RunFrame();
    run.runtime.Shutdown();
    return run.log.Lines();
}

// Every file of the data directory but the settings file that holds the key on purpose.
void ExpectNoFileHoldsTheKey(const fs::path& dataDirectory) {
    size_t checked = 0;
    for (const auto& item : fs::recursive_directory_iterator(dataDirectory)) {
        if (!item.is_regular_file() || item.path().filename() == AttributionSettings::SettingsFileName)
            continue;
        EXPECT_EQ(SdkTesting::ReadBytes(item.path()).find(Key), std::string::npos) << item.path().filename();
        ++checked;
    }
    EXPECT_GE(checked, 2u) << "expected at least the log file and the outbox";
}

void ExpectNoLineHoldsTheKey(const std::vector<Engine::LogLine>& lines) {
    EXPECT_GT(lines.size(), 10u);
    for (const Engine::LogLine& line : lines) EXPECT_EQ(line.text.find(Key), std::string::npos) << line.text;
}

TEST(DevKeySecrecy, KeyFromTheSettingsFileIsNeverWrittenWithEveryLogSwitchOn) {
    SdkTesting::SdkRunOptions options;
    options.buildKind = Engine::BuildKind::Editor;  // editor-only lines too
    options.switches.isDebug = true;
    options.switches.logEvents = true;
    options.logEmits = true;
    SdkTesting::TempDirectory data;
    {
        SdkRun run(options, &data.path());
        SdkTesting::WriteAttributionSettings(run.dataDirectory, Key, "id42");
        run.StartWrappers();
        ExpectNoLineHoldsTheKey(PlayAndQuit(run));
        EXPECT_GE(run.LinesContaining("AttributionService: initialised for app 'id42'").size(), 1u);
    }
    ExpectNoFileHoldsTheKey(data.path());
    EXPECT_FALSE(SdkTesting::ReadOutboxFile(data.path() / "analytics_outbox.sqlite").empty());
}

TEST(DevKeySecrecy, KeyFromTheEnvironmentIsNeverWrittenInAShippedStartUp) {
    SdkTesting::SdkRunOptions options;
    options.shippedAssets = true;
    options.runStartupHooks = true;
    SdkTesting::TempDirectory data;
    {
        SdkRun run(options, &data.path());
        SdkTesting::ScopedEnvironment key(AttributionSettings::DevKeyVariable, Key);
        run.runtime.RunFrame();  // the attribution wrapper reads its settings before its first frame
        ExpectNoLineHoldsTheKey(PlayAndQuit(run));
    }
    ExpectNoFileHoldsTheKey(data.path());
}

}  // namespace
