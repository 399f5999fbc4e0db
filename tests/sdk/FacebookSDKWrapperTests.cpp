// The social service and its wrapper: initialisation with two callbacks, which the service calls on later
// frames, and never on a wrapper that is gone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Runtime.h"
#include "sdk/FacebookSDKWrapper.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/SocialService.h"

namespace {

using Engine::LogLevel;
using Quillfen::SDK::FacebookSDKWrapper;
using Quillfen::SDK::Services::SocialService;
using SdkTesting::SdkRun;

// Drives the social service in a headless runtime, with the tests delivering hide notifications by
// hand and running frames so that waiting callbacks fire. Two tests talk to the service directly
// through recording lambdas; the last goes through a spawned wrapper and destroys it while a
// notification is still waiting. Callback results are checked after a frame has run, because
// neither Init nor a delivery calls back on the spot.
TEST(SocialService, CallsInitCompleteOnceOnTheNextFrameAndHidesAsDelivered) {
    SdkRun run;
    auto& service = SocialService::Current();
    int initCompletes = 0;
    std::vector<bool> hides;
    service.Init([&] { ++initCompletes; }, [&](bool shown) { hides.push_back(shown); });
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_EQ(initCompletes, 0);
    // Delivered before the first frame, so the completion callback and this hide fall due in the
    // same frame.
    service.DeliverHideGame(false);
    run.runtime.RunFrame();
    EXPECT_EQ(initCompletes, 1);
    EXPECT_EQ(hides, std::vector<bool>{false});
    service.DeliverHideGame(true);
    // Three frames instead of one, so that a completion callback repeated on a later frame would
    // be counted.
    run.runtime.RunFrames(3);
    EXPECT_EQ(initCompletes, 1);
    EXPECT_EQ(hides, (std::vector<bool>{false, true}));

    // A second initialisation keeps the first callbacks.
    int otherCalls = 0;
    service.Init([&] { ++otherCalls; }, [&](bool) { ++otherCalls; });
    service.DeliverHideGame(false);
    run.runtime.RunFrame();
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(hides.size(), 3u);
    EXPECT_EQ(run.log.Count(LogLevel::Warning, "SocialService: already initialised."), 1u);
}

TEST(SocialService, HidesAskedForBeforeInitialisationWaitForIt) {
    SdkRun run;
    auto& service = SocialService::Current();
    service.DeliverHideGame(false);
    // Nobody is registered during these frames, so the hide has to be kept, not dropped.
    run.runtime.RunFrames(2);
    std::vector<bool> hides;
    service.Init(nullptr, [&](bool shown) { hides.push_back(shown); });
    run.runtime.RunFrame();
    EXPECT_EQ(hides, std::vector<bool>{false});
}

TEST(FacebookSDKWrapper, InitialisesTheServiceWhoseCallbacksNeverReachAWrapperThatIsGone) {
    SdkRun run;
    SdkRun::Spawn("Prefabs/SDK/FacebookSDKWrapper");
    auto& service = SocialService::Current();
    EXPECT_TRUE(service.IsInitialized());
    run.runtime.RunFrame();
    EXPECT_TRUE(service.IsInitComplete());
    // Still waiting when the wrapper is destroyed on the next line, which is the case under test.
    service.DeliverHideGame(false);
    Engine::Destroy(FacebookSDKWrapper::Instance()->gameObject());
    run.runtime.RunFrames(2);  // freed at the end of the first frame; the call comes after
    service.DeliverHideGame(true);
    run.runtime.RunFrame();
    EXPECT_EQ(Engine::FindObjectsOfType<FacebookSDKWrapper>(true).size(), 0u);
    EXPECT_TRUE(run.log.Texts(LogLevel::Error).empty());
}

}  // namespace
