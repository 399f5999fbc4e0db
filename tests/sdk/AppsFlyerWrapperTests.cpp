// The attribution wrapper: start-up with the settings' key and app id, the receiver only when asked for,
// "af_integration_success" with an empty map on every delivery of conversion data, and the four log tags.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "sdk/AppsFlyerWrapper.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AttributionService.h"

namespace {

using Engine::LogLevel;
using Quillfen::SDK::AppsFlyerWrapper;
using Quillfen::SDK::Services::AttributionService;
using Quillfen::SDK::Services::DeliverConversionDataAfterStart;
using SdkTesting::SdkRun;
using SdkTesting::SdkRunOptions;
using Sent = AttributionService::SentEvent;

// The tests write these two values to the settings file and expect the same ones back from the
// service.
constexpr const char* DevKey = "af-key-7Hq2";
constexpr const char* AppID = "id123456789";

SdkRunOptions WithSwitches(bool getConversionData, bool isDebug = false) {
    SdkRunOptions options;
    options.switches.getConversionData = getConversionData;
    options.switches.isDebug = isDebug;
    return options;
}

// A run whose attribution wrapper has started with the settings file's key.
struct StartedRun {
    // The settings go to the run's data directory before the wrapper is spawned, since without a
    // key the wrapper leaves attribution off. The single frame then starts the service, so a test
    // can deliver callbacks straight away.
    explicit StartedRun(SdkRunOptions options = WithSwitches(true)) : run(options) {
        SdkTesting::WriteAttributionSettings(run.dataDirectory, DevKey, AppID);
        SdkRun::Spawn("Prefabs/SDK/AppsFlyerWrapper");
        run.runtime.RunFrame();
    }
    SdkRun run;
};

TEST(AppsFlyerWrapper, StartsTheServiceBeforeItsFirstFrameWithTheSettings) {
    for (bool getConversionData : {false, true}) {
        for (bool isDebug : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "getConversionData " << getConversionData << ", isDebug " << isDebug);
            // A new run for each of the four switch combinations, so that no combination finds a
            // service already started by the one before.
            SdkRun run(WithSwitches(getConversionData, isDebug));
            SdkTesting::WriteAttributionSettings(run.dataDirectory, DevKey, AppID);
            SdkRun::Spawn("Prefabs/SDK/AppsFlyerWrapper");
            auto& service = AttributionService::Current();
            EXPECT_FALSE(service.IsInitialized()) << "nothing happens before the first frame";
            run.runtime.RunFrame();
            EXPECT_TRUE(service.IsStarted());
            EXPECT_TRUE(service.UsesDevKey(DevKey));
            EXPECT_EQ(service.AppID(), AppID);
            EXPECT_EQ(service.IsDebug(), isDebug);
            // The receiver depends on the conversion data switch alone; the debug switch has no
            // influence on it.
            EXPECT_EQ(service.HasReceiver(), getConversionData);
            auto* wrapper = AppsFlyerWrapper::Instance();
            ASSERT_NE(wrapper, nullptr);
            EXPECT_EQ(wrapper->appID, AppID);
        }
    }
}

// Deliveries are queued and handed over when a frame runs. Two made before the same frame must
// both arrive, and a third one later must send the event again: three deliveries, three identical
// events.
TEST(AppsFlyerWrapper, EveryConversionDataDeliverySendsTheIntegrationEventWithAnEmptyMap) {
    StartedRun started;
    auto& service = AttributionService::Current();
    service.DeliverConversionData(R"({"af_status":"Organic"})");
    service.DeliverConversionData(R"({"af_status":"Non-organic","media_source":"x"})");
    EXPECT_TRUE(service.SentEvents().empty()) << "callbacks arrive on a later frame";
    started.run.runtime.RunFrame();
    // This payload is not JSON, yet it counts like the others: the event goes out whatever the
    // text says.
    service.DeliverConversionData("third");
    started.run.runtime.RunFrame();
    const Sent expected{"af_integration_success", {}};
    EXPECT_EQ(service.SentEvents(), std::vector<Sent>(3, expected));
    EXPECT_EQ(started.run.LinesContaining("AttributionService: didReceiveConversionData: ").size(), 3u);
    EXPECT_TRUE(started.run.log.Contains(
        LogLevel::Info, R"(AttributionService: didReceiveConversionData: {"af_status":"Organic"})"));
}

TEST(AppsFlyerWrapper, EachCallbackLogsWithItsTagAndOnlyConversionDataSendsAnEvent) {
    // A pointer to member lets one loop drive all four callbacks with the same payload.
    struct Case {
        void (AttributionService::*deliver)(std::string);
        const char* line;
        size_t events;
    };
    const Case cases[] = {
        {&AttributionService::DeliverConversionData, "AttributionService: didReceiveConversionData: data-1",
         1},
        {&AttributionService::DeliverConversionDataFailure,
         "AttributionService: didReceiveConversionDataWithError: data-1", 0},
        {&AttributionService::DeliverAppOpenAttribution, "AttributionService: onAppOpenAttribution: data-1",
         0},
        {&AttributionService::DeliverAppOpenAttributionFailure,
         "AttributionService: onAppOpenAttributionFailure: data-1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Started anew for each case, so the log and the sent events hold only what this callback
        // caused.
        StartedRun started;
        auto& service = AttributionService::Current();
        (service.*c.deliver)("data-1");
        started.run.runtime.RunFrame();
        // Comparing the whole list demands one line with the payload and no other, so a callback
        // that also logged under a second tag would fail here.
        EXPECT_EQ(started.run.LinesContaining(": data-1"), std::vector<std::string>{c.line});
        EXPECT_EQ(service.SentEvents().size(), c.events);
    }
}

TEST(AppsFlyerWrapper, WithoutConversionDataTheCallbacksGoNowhere) {
    StartedRun started(WithSwitches(false));
    auto& service = AttributionService::Current();
    service.DeliverConversionData("data");
    started.run.runtime.RunFrames(2);
    // With the service started but no receiver, the delivery is dropped instead of being kept in
    // the queue. Before the start it would wait, as the next test shows.
    EXPECT_EQ(service.PendingDeliveries(), 0u);
    EXPECT_TRUE(service.SentEvents().empty());
    EXPECT_TRUE(started.run.LinesContaining("didReceiveConversionData").empty());
}

TEST(AppsFlyerWrapper, ConversionDataAskedForBeforeStartIsDeliveredOnceAfterIt) {
    SdkRun run(WithSwitches(true));
    SdkTesting::WriteAttributionSettings(run.dataDirectory, DevKey, AppID);
    // Requested before any wrapper exists, so it must stay queued through the frames below, with
    // the pending count still at 1.
    DeliverConversionDataAfterStart("from the command line");
    run.runtime.RunFrames(3);  // nothing has started: it waits
    EXPECT_EQ(AttributionService::Current().PendingDeliveries(), 1u);
    SdkRun::Spawn("Prefabs/SDK/AppsFlyerWrapper");
    // More frames than the start and the delivery need, so that a repeated delivery would show up
    // as a second line or event.
    run.runtime.RunFrames(4);
    EXPECT_EQ(run.LinesContaining("didReceiveConversionData: from the command line").size(), 1u);
    EXPECT_EQ(AttributionService::Current().SentEvents().size(), 1u);
}

TEST(AppsFlyerWrapper, WithoutDevKeyAttributionStaysOffWithAWarning) {
    SdkRun run(WithSwitches(true, true));
    // No settings file is written in this run, so the wrapper finds no key. It warns once and
    // leaves the service uninitialized, but the debug switch has still been passed on.
    SdkRun::Spawn("Prefabs/SDK/AppsFlyerWrapper");
    run.runtime.RunFrame();
    auto& service = AttributionService::Current();
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_FALSE(service.IsStarted());
    EXPECT_TRUE(service.IsDebug());
    EXPECT_EQ(run.log.Count(LogLevel::Warning, "AppsFlyerWrapper: no developer key is set"), 1u);
    // A delivery made while attribution is off must not send an event either.
    service.DeliverConversionData("data");
    run.runtime.RunFrame();
    EXPECT_TRUE(service.SentEvents().empty());
}

TEST(AppsFlyerWrapper, ADestroyedReceiverIsDetachedBeforeLaterDeliveries) {
    StartedRun started;
    auto& service = AttributionService::Current();
    Engine::Destroy(AppsFlyerWrapper::Instance()->gameObject());
    // The destruction takes effect while this frame runs, and the receiver has to be gone by its
    // end.
    started.run.runtime.RunFrame();
    EXPECT_FALSE(service.HasReceiver());
    // Were the service still holding the destroyed wrapper, this delivery would reach a dead
    // object. Neither an event nor a logged error may come of it.
    service.DeliverConversionData("late");
    started.run.runtime.RunFrame();
    EXPECT_TRUE(service.SentEvents().empty());
    EXPECT_TRUE(started.run.log.Texts(LogLevel::Error).empty());
}

}  // namespace
