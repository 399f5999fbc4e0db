// Start-up of the SDK wrappers: the Hushwell wrapper spawning the three in order, the editor switch that
// removes a wrapper without touching its service (and, for the Hushwell wrapper, spawns none of the
// three), and duplicates that remove themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "sdk/AppsFlyerWrapper.h"
#include "sdk/FacebookSDKWrapper.h"
#include "sdk/GameAnalyticsWrapper.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/hushwell/HushwellSDKWrapper.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AnalyticsServiceHost.h"
#include "sdk/services/AttributionService.h"
#include "sdk/services/SocialService.h"

namespace {

using Engine::BuildKind;
using Quillfen::SDK::AppsFlyerWrapper;
using Quillfen::SDK::FacebookSDKWrapper;
using Quillfen::SDK::GameAnalyticsWrapper;
using Quillfen::SDK::Hushwell::HushwellSDKWrapper;
using Quillfen::SDK::Services::AnalyticsService;
using Quillfen::SDK::Services::AnalyticsServiceHost;
using Quillfen::SDK::Services::AttributionService;
using Quillfen::SDK::Services::SocialService;
using SdkTesting::SdkRun;
using SdkTesting::SdkRunOptions;

// Brings the SDK wrappers up in headless runtimes and compares what is alive afterwards with what
// the build kind, the editor switches and the settings call for. Observe condenses the state of
// wrappers and services into an Outcome, which the tests compare as a whole, while the counting
// helpers catch leftovers and duplicates. A new SdkRun per case keeps cases apart; options are
// filled in before it is constructed, and attribution settings are written before the first frame.
constexpr const char* DevKey = "test-dev-key";

// Takes no arguments, so that an instantiation can also be stored as a plain callable in the table
// of the duplicates test.
template <typename T>
size_t Count() {
    return Engine::FindObjectsOfType<T>(true).size();
}

// Counts whole objects whatever components they carry, so an object left behind after losing its
// wrapper shows up here although Count would miss it.
size_t ObjectCount() {
    size_t count = 0;
    Engine::Runtime::Current().ForEachLoadedObject([&](Engine::GameObject&) { ++count; });
    return count;
}

// What is up after start-up and one frame.
struct Outcome {
    bool hushwell, analytics, facebook, appsFlyer;             // wrapper alive
    // For attribution this means started, not merely initialised, so it stays false without a dev
    // key even when the wrapper is alive.
    bool analyticsService, socialService, attributionService;  // service initialised
    bool operator==(const Outcome&) const = default;
};

// Lets a failed EXPECT_EQ print readable flags: with analytics off the text is "wrappers 1011,
// services 011".
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "wrappers " << o.hushwell << o.analytics << o.facebook << o.appsFlyer << ", services "
               << o.analyticsService << o.socialService << o.attributionService;
}

// Comparing with exactly 1 makes a duplicated wrapper read as false, just like an absent one. The
// services are reached through Current(), so call this while a run is alive.
Outcome Observe() {
    return {Count<HushwellSDKWrapper>() == 1,
            Count<GameAnalyticsWrapper>() == 1,
            Count<FacebookSDKWrapper>() == 1,
            Count<AppsFlyerWrapper>() == 1,
            AnalyticsService::Current().IsInitialized(),
            SocialService::Current().IsInitialized(),
            AttributionService::Current().IsStarted()};
}

TEST(SdkWrapperStartup, EditorSwitchRemovesOnlyTheWrappersThatAreOffInTheEditor) {
    struct Case {
        const char* what;
        BuildKind kind;
        bool hushwell, analytics, facebook;  // enableInEditor of each
        Outcome expected;
    };
    constexpr Outcome All{true, true, true, true, true, true, true};
    // Expected values follow the field order of Outcome: four wrappers, then three services.
    // Turning analytics off therefore clears the second and the fifth value.
    const Case cases[] = {
        {"editor, all on", BuildKind::Editor, true, true, true, All},
        {"editor, Hushwell off: none of the three",
         BuildKind::Editor,
         false,
         true,
         true,
         {false, false, false, false, false, false, false}},
        {"editor, analytics off",
         BuildKind::Editor,
         true,
         false,
         true,
         {true, false, true, true, false, true, true}},
        {"editor, social off",
         BuildKind::Editor,
         true,
         true,
         false,
         {true, true, false, true, true, false, true}},
        {"editor, all off but Hushwell: attribution has no editor switch",
         BuildKind::Editor,
         true,
         false,
         false,
         {true, false, false, true, false, false, true}},
        {"development ignores the switch", BuildKind::Development, false, false, false, All},
        {"release ignores the switch", BuildKind::Release, false, false, false, All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdkRunOptions options;
        options.buildKind = c.kind;
        options.switches.hushwellInEditor = c.hushwell;
        options.switches.analyticsInEditor = c.analytics;
        options.switches.facebookInEditor = c.facebook;
        options.switches.isDebug = true;  // so that the attribution service records being touched
        // The constructor writes the templates from these switches, so a switch changed after this
        // line would have no effect.
        SdkRun run(options);
        // Without a key the attribution service would not start, and the cases that expect its
        // last flag to be true would fail.
        SdkTesting::WriteAttributionSettings(run.dataDirectory, DevKey, "app");
        run.StartWrappers();
        run.runtime.RunFrame();
        EXPECT_EQ(Observe(), c.expected);
        // A wrapper that is off takes its whole object with it, and touched nothing of its service.
        if (!c.expected.analytics) {
            EXPECT_EQ(Count<AnalyticsServiceHost>(), 0u);
        }
        if (!c.expected.appsFlyer) {
            // The template has isDebug on, so a false flag here shows that the switch never
            // reached the service.
            EXPECT_FALSE(AttributionService::Current().IsDebug());
            EXPECT_FALSE(AttributionService::Current().IsInitialized());
        }
        // With everything on this gives 4 + 1 = 5; with analytics off it gives 3, since the
        // wrapper and the service's object both go.
        const size_t live = size_t(c.expected.hushwell) + c.expected.analytics + c.expected.facebook +
                            c.expected.appsFlyer + (c.expected.analytics ? 1 : 0);  // + the service's object
        EXPECT_EQ(ObjectCount(), live);
    }
}

TEST(SdkWrapperStartup, SpawnsTheThreeWrappersInOrderAndTheySurviveSceneChanges) {
    SdkRun run;
    run.StartWrappers();
    auto* hushwell = Engine::FindObjectOfType<HushwellSDKWrapper>();
    auto* analytics = Engine::FindObjectOfType<GameAnalyticsWrapper>();
    auto* facebook = Engine::FindObjectOfType<FacebookSDKWrapper>();
    auto* appsFlyer = Engine::FindObjectOfType<AppsFlyerWrapper>();
    ASSERT_TRUE(hushwell && analytics && facebook && appsFlyer);
    // Instance ids stand in for creation order, so a smaller id means spawned earlier.
    EXPECT_LT(hushwell->GetInstanceID(), analytics->GetInstanceID());
    EXPECT_LT(analytics->GetInstanceID(), facebook->GetInstanceID());
    EXPECT_LT(facebook->GetInstanceID(), appsFlyer->GetInstanceID());
    const Engine::Scene persistent = run.runtime.persistentScene();
    for (Engine::Component* wrapper :
         std::vector<Engine::Component*>{hushwell, analytics, facebook, appsFlyer})
        EXPECT_EQ(wrapper->gameObject().scene(), persistent) << wrapper->gameObject().name();
    EXPECT_EQ(Engine::FindObjectOfType<AnalyticsServiceHost>()->gameObject().scene(), persistent);

    // A single-mode scene replacement leaves them in place.
    run.runtime.UnloadScene(run.runtime.activeScene());
    run.runtime.RunFrame();
    EXPECT_EQ(Observe(), (Outcome{true, true, true, true, true, true, false}));  // no dev key configured
}

TEST(SdkWrapperStartup, DuplicateWrappersRemoveThemselvesAndTouchNothing) {
    struct Case {
        const char* templatePath;
        std::function<size_t()> count;
    };
    const Case cases[] = {
        {"Prefabs/SDK/GameAnalyticsWrapper", Count<GameAnalyticsWrapper>},
        {"Prefabs/SDK/FacebookSDKWrapper", Count<FacebookSDKWrapper>},
        {"Prefabs/SDK/AppsFlyerWrapper", Count<AppsFlyerWrapper>},
        {"Resources/HushwellSDKWrapper", Count<HushwellSDKWrapper>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templatePath);
        SdkRunOptions options;
        options.switches.isDebug = true;
        SdkRun run(options);
        SdkTesting::WriteAttributionSettings(run.dataDirectory, DevKey, "app");
        // The reference is kept to check below that the survivor is this object and not the later
        // one.
        Engine::GameObject& first = SdkRun::Spawn(c.templatePath);
        // Spawned before any frame has run, so the duplicate has to be recognised without waiting
        // for one.
        SdkRun::Spawn(c.templatePath);
        run.runtime.RunFrames(2);
        EXPECT_EQ(c.count(), 1u);
        EXPECT_EQ(run.log.Count(Engine::LogLevel::Warning, "[GlobalSingleton] Destroying duplicate of"), 1u);
        EXPECT_TRUE(first.IsAlive());
        // The duplicate did none of the first one's work.
        EXPECT_LE(Count<AnalyticsServiceHost>(), 1u);
        EXPECT_EQ(run.LinesContaining("already initialised").size(), 0u);
        // An upper bound, because templates that bring up no attribution wrapper log no such line.
        EXPECT_LE(run.LinesContaining("AttributionService: initialised for app").size(), 1u);
        // True for the analytics template and for the Hushwell one, which spawns it. A duplicate
        // still listening would add a second Start line.
        if (Count<GameAnalyticsWrapper>() == 1) {
            SdkRun::EmitStart(0);
            EXPECT_EQ(SdkRun::OutboxLines(), std::vector<std::string>{"Start level_001"});
        }
    }
}

// Adding the component in code leaves its template references unset. No frame is run, so the error
// has to be logged while the component is being added.
TEST(SdkWrapperStartup, MissingTemplateReferenceIsAnErrorNamingTheField) {
    SdkRun run;
    Engine::GameObject::Create("wrapper").AddComponent<HushwellSDKWrapper>();
    EXPECT_EQ(run.LinesContaining("HushwellSDKWrapper: gameAnalyticsWrapperPrefab is not set.").size(), 1u);
    EXPECT_EQ(Count<GameAnalyticsWrapper>(), 0u);
}

}  // namespace
