// The shipped SDK resources: the start-up hook after the first scene brings all three wrappers up from
// them, and authored data cannot carry the attribution key or app id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Template.h"
#include "sdk/AppsFlyerWrapper.h"
#include "sdk/FacebookSDKWrapper.h"
#include "sdk/GameAnalyticsWrapper.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/hushwell/HushwellSDKWrapper.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AttributionService.h"
#include "sdk/services/SocialService.h"

namespace {

using Engine::LogLevel;
using SdkTesting::SdkRun;

// Checks the SDK resources as they ship. The first test lets start-up itself run the hook and load
// the first scene, then follows one frame and one level start through to the analytics outbox. The
// second builds a small template in code and expects its instantiation to be refused.
TEST(ShippedSdkAssets, StartUpHookBringsTheWrappersUpFromTheShippedResources) {
    SdkTesting::SdkRunOptions options;
    options.shippedAssets = true;
    options.runStartupHooks = true;
    SdkRun run(options);
    // The run's constructor has already started the runtime, yet this is early enough: the key is
    // needed by the first frame. Written after RunFrame, it would leave the attribution service
    // unstarted.
    SdkTesting::WriteAttributionSettings(run.dataDirectory, "shipped-run-key", "id1");
    // Start-up has run the hook: every wrapper is there before the first frame.
    EXPECT_EQ(Engine::FindObjectsOfType<Quillfen::SDK::Hushwell::HushwellSDKWrapper>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsOfType<Quillfen::SDK::GameAnalyticsWrapper>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsOfType<Quillfen::SDK::FacebookSDKWrapper>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsOfType<Quillfen::SDK::AppsFlyerWrapper>().size(), 1u);
    run.runtime.RunFrame();
    EXPECT_TRUE(Quillfen::SDK::Services::AnalyticsService::Current().IsInitialized());
    EXPECT_TRUE(Quillfen::SDK::Services::SocialService::Current().IsInitComplete());
    EXPECT_TRUE(Quillfen::SDK::Services::AttributionService::Current().IsStarted());
    EXPECT_TRUE(Quillfen::SDK::Services::AttributionService::Current().HasReceiver());
    SdkRun::EmitStart(0);
    EXPECT_EQ(SdkRun::OutboxLines(), std::vector<std::string>{"Start level_001"});
    // Errors whose text lacks "SDKWrapper" are let through.
    for (const auto& error : run.log.Texts(LogLevel::Error))
        EXPECT_EQ(error.find("SDKWrapper"), std::string::npos) << error;
}

TEST(ShippedSdkAssets, AuthoredDataCannotHoldTheAttributionKeyOrAppID) {
    for (const char* field : {"devKey", "appID"}) {
        SCOPED_TRACE(field);
        SdkRun run;
        // For "devKey" the fields object becomes {"devKey": "committed-secret"}. Parsing stands
        // outside EXPECT_THROW, so the refusal has to come from instantiating the template.
        auto authored = Engine::Template::FromJson(Engine::Json::parse(
            std::string(
                R"({"id": "w", "name": "W", "components": [{"type": "AppsFlyerWrapper", "fields": {")") +
            field + R"(": "committed-secret"}}]})"));
        EXPECT_THROW(Engine::Instantiate(*authored), Engine::Exception);
    }
}

}  // namespace
