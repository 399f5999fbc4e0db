// The analytics service: it needs its scene component to initialise, drops events before initialisation
// with one warning, and initialises once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AnalyticsServiceHost.h"

namespace {

using Engine::LogLevel;
using Quillfen::SDK::Services::AnalyticsService;
using Quillfen::SDK::Services::AnalyticsServiceHost;
using Quillfen::SDK::Services::ProgressionStatus;
using SdkTesting::SdkRun;

// No component is added to the scene, so Initialize logs an error and leaves the service unusable
// without throwing.
TEST(AnalyticsService, WithoutItsComponentItStaysUninitialisedAndDropsEvents) {
    SdkRun run;
    auto& service = AnalyticsService::Current();
    service.Initialize();
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_EQ(
        run.log.Count(LogLevel::Error, "AnalyticsService: cannot initialise without an AnalyticsServiceHost"),
        1u);
    // Two events are dropped but only the first is named in a single warning, so a game that
    // reports many levels too early does not flood the log.
    service.AddProgressionEvent(ProgressionStatus::Start, "level_001");
    service.AddProgressionEvent(ProgressionStatus::Fail, "level_001");
    EXPECT_EQ(run.log.Count(LogLevel::Warning,
                            "progression events before initialisation are dropped (first: "
                            "Start level_001)"),
              1u);
    // Dropped events must not reach the disk either: the outbox file is not even created.
    EXPECT_FALSE(std::filesystem::exists(run.OutboxFile()));
}

// The component has to be in the scene before Initialize is called.
TEST(AnalyticsService, InitialisesOnceWithItsComponentInPlace) {
    SdkRun run;
    Engine::GameObject::Create("service").AddComponent<AnalyticsServiceHost>();
    auto& service = AnalyticsService::Current();
    service.Initialize();
    ASSERT_TRUE(service.IsInitialized());
    // Comparing this pointer after the second Initialize shows that the outbox was not replaced.
    // The event added in between must still be there, once.
    const auto* outbox = service.Outbox();
    service.AddProgressionEvent(ProgressionStatus::Start, "level_001");
    service.Initialize();
    EXPECT_EQ(service.Outbox(), outbox);
    EXPECT_EQ(run.log.Count(LogLevel::Warning, "AnalyticsService: already initialised."), 1u);
    EXPECT_EQ(SdkRun::OutboxLines(), std::vector<std::string>{"Start level_001"});
    EXPECT_TRUE(std::filesystem::exists(run.OutboxFile()));
}

}  // namespace
