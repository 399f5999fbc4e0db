// The analytics wrapper's progression reports: names, Start on every level start, Complete or Fail on
// completion, the Fail for a level left uncompleted when the wrapper is disabled or the runtime quits.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "sdk/GameAnalyticsWrapper.h"
#include "sdk/SdkTestSupport.h"

namespace {

using Quillfen::SDK::GameAnalyticsWrapper;
using SdkTesting::ReadOutboxFile;
using SdkTesting::SdkRun;
using Lines = std::vector<std::string>;

TEST(GameAnalyticsWrapper, ProgressionNamesAreTheOneBasedNumberInAtLeastThreeDigits) {
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {0, "level_001"},
        {8, "level_009"},
        {41, "level_042"},
        {98, "level_099"},
        {99, "level_100"},
        {999, "level_1000"},
        {12344, "level_12345"},
        {INT_MAX, "level_2147483648"},
        // Indexes below zero do not occur in play; they keep their sign in front of the digits.
        {-1, "level_000"},
        {-5, "level_-004"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameAnalyticsWrapper::ProgressionName(c.index), c.name) << c.index;
}

// What a run does to the wrapper after start-up, and the outbox it must leave once the runtime has quit.
struct Scenario {
    const char* what;
    std::function<void()> play;
    Lines outbox;
};

TEST(GameAnalyticsWrapper, ReportsEachScenarioAndTheUncompletedLevelOnceAtShutdown) {
    const Scenario scenarios[] = {
        {"first level started, application closed",
         [] { SdkRun::EmitStart(0); },
         {"Start level_001", "Fail level_001"}},
        {"completed",
         [] { SdkRun::EmitStart(0), SdkRun::EmitCompleted(0, true); },
         {"Start level_001", "Complete level_001"}},
        {"failed completion sends nothing more at shutdown",
         [] { SdkRun::EmitStart(41), SdkRun::EmitCompleted(41, false); },
         {"Start level_042", "Fail level_042"}},
        {"a second start overwrites the pending index",
         [] { SdkRun::EmitStart(2), SdkRun::EmitStart(5); },
         {"Start level_003", "Start level_006", "Fail level_006"}},
        {"a replay starts again",
         [] { SdkRun::EmitStart(999), SdkRun::EmitCompleted(999, true), SdkRun::EmitStart(999); },
         {"Start level_1000", "Complete level_1000", "Start level_1000", "Fail level_1000"}},
        {"completion without a start is reported as it comes",
         [] { SdkRun::EmitCompleted(3, true); },
         {"Complete level_004"}},
        {"nothing played", [] {}, {}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        SdkTesting::TempDirectory data;
        {
            SdkRun run({}, &data.path());
            run.StartWrappers();
            scenario.play();
            run.runtime.RunFrames(2);
            // Quitting as the application does: at the end of the frame, then the runtime shuts down.
            Engine::Application::Quit();
            run.runtime.RunFrame();
            EXPECT_TRUE(run.runtime.quitRequested());
            run.runtime.Shutdown();
        }
        // Read back from the file once the runtime is gone: every report is durable.
        EXPECT_EQ(ReadOutboxFile(data.path() / Quillfen::SDK::Services::AnalyticsService::OutboxFileName),
                  scenario.outbox);
    }
}

TEST(GameAnalyticsWrapper, StartIsSentOnEveryLevelStartAsItHappens) {
    SdkRun run;
    run.StartWrappers();
    SdkRun::EmitStart(0);
    EXPECT_EQ(SdkRun::OutboxLines(), Lines({"Start level_001"}));
    SdkRun::EmitStart(0);
    SdkRun::EmitStart(1);
    EXPECT_EQ(SdkRun::OutboxLines(), Lines({"Start level_001", "Start level_001", "Start level_002"}));
    EXPECT_EQ(GameAnalyticsWrapper::Instance()->UncompletedLevelIndex(), 1);
}

TEST(GameAnalyticsWrapper, DisablingReportsTheUncompletedLevelOnceAndStopsListening) {
    SdkRun run;
    run.StartWrappers();
    GameAnalyticsWrapper* wrapper = GameAnalyticsWrapper::Instance();
    ASSERT_NE(wrapper, nullptr);
    SdkRun::EmitStart(7);
    wrapper->SetEnabled(false);
    EXPECT_EQ(wrapper->UncompletedLevelIndex(), -1);
    EXPECT_EQ(SdkRun::OutboxLines(), Lines({"Start level_008", "Fail level_008"}));

    // Disabled: level events no longer reach it.
    SdkRun::EmitStart(8);
    SdkRun::EmitCompleted(8, true);
    EXPECT_EQ(SdkRun::OutboxLines().size(), 2u);

    // Enabled again, then disabled with nothing pending: no further report.
    wrapper->SetEnabled(true);
    wrapper->SetEnabled(false);
    wrapper->SetEnabled(true);
    SdkRun::EmitStart(9);
    SdkRun::EmitCompleted(9, false);
    run.runtime.Shutdown();
    EXPECT_EQ(ReadOutboxFile(run.OutboxFile()),
              Lines({"Start level_008", "Fail level_008", "Start level_010", "Fail level_010"}));
}

TEST(GameAnalyticsWrapper, OutboxOutlivesTheRunAndGrowsAcrossRuns) {
    SdkTesting::TempDirectory data;
    for (int level : {0, 1}) {
        SdkRun run({}, &data.path());
        run.StartWrappers();
        SdkRun::EmitStart(level);
        SdkRun::EmitCompleted(level, true);
    }
    EXPECT_EQ(ReadOutboxFile(data.path() / Quillfen::SDK::Services::AnalyticsService::OutboxFileName),
              Lines({"Start level_001", "Complete level_001", "Start level_002", "Complete level_002"}));
}

TEST(GameAnalyticsWrapper, WithoutDataDirectoryEventsAreKeptInMemory) {
    SdkTesting::SdkRunOptions options;
    options.withDataDirectory = false;
    SdkRun run(options);
    run.StartWrappers();
    SdkRun::EmitStart(0);
    const auto* outbox = Quillfen::SDK::Services::AnalyticsService::Current().Outbox();
    ASSERT_NE(outbox, nullptr);
    EXPECT_FALSE(outbox->IsPersistent());
    EXPECT_EQ(SdkRun::OutboxLines(), Lines({"Start level_001"}));
}

TEST(GameAnalyticsWrapper, ServiceLogsEachEventWhenItsComponentAsksForIt) {
    for (bool logEvents : {false, true}) {
        SdkTesting::SdkRunOptions options;
        options.switches.logEvents = logEvents;
        SdkRun run(options);
        run.StartWrappers();
        SdkRun::EmitStart(0);
        EXPECT_EQ(run.LinesContaining("AnalyticsService: progression event Start level_001").size(),
                  logEvents ? 1u : 0u);
    }
}

}  // namespace
