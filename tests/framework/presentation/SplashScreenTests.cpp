// The splash screen on the fixture scene list: the fade-in, hold and fade-out timeline (the hold on the real
// clock, also under a time scale of 0), stage announcements before each stage's spawns, each scene load
// behaviour with its log line, the out-of-range errors, a missing configuration module, and authored data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/events/EventBus.h"
#include "framework/presentation/splash/SplashScreenConfigModule.h"
#include "framework/presentation/splash/SplashScreenController.h"
#include "framework/presentation/splash/SplashScreenLifetimeEvent.h"

namespace SplashTests {

// Spawned by the stage templates: records its label when it wakes up.
class SplashSpawnProbe : public Engine::Behaviour {
public:
    // Shared by all probes, because they are spawned from templates and the test has no chance to
    // hand each one a journal. The fixture sets it in SetUp and clears it in TearDown; while it is
    // null, Awake records nothing.
    inline static PresentationTesting::Journal* journal = nullptr;
    // Filled from the template's data through Reflect, and needed by the time Awake runs, which
    // builds the journal entry from it.
    std::string label;
    // Calls the base first so that the fields Behaviour reflects are handled along with the label.
    void Reflect(Engine::Reflector& r) override {
        Behaviour::Reflect(r);
        r.Field("label", label);
    }
    void Awake() override {
        if (journal) journal->Add("spawn:" + label);
    }
};
ENGINE_REGISTER_COMPONENT(SplashSpawnProbe, Engine::Behaviour);

}  // namespace SplashTests

namespace {

using Engine::LogLevel;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::EventBus::EventBus;
using Quillfen::Vessant::Common::SplashScreen::SplashSceneLoadBehaviour;
using Quillfen::Vessant::Common::SplashScreen::SplashScreenConfigModule;
using Quillfen::Vessant::Common::SplashScreen::SplashScreenController;
using Quillfen::Vessant::Common::SplashScreen::SplashScreenLifetimeStage;
using Quillfen::Vessant::Common::SplashScreen::Events::SplashScreenLifetimeEvent;
using SplashTests::SplashSpawnProbe;
using Stage = SplashScreenLifetimeStage;

constexpr double Frame = 1.0 / 60.0;

// One stage event as the listener received it, with both clocks and the frame number read at that
// moment. The tests subtract these values to measure the hold. The sender is kept to compare its
// identity.
struct Announcement {
    Stage stage;
    double realTime;
    double gameTime;
    std::uint64_t frame;
    const Engine::Object* sender;
};

class SplashScreenTest : public PresentationTesting::PresentationTest {
protected:
    // The journal and the listener are in place before a test loads the splash scene, so the first
    // stage and its spawns are not missed.
    void SetUp() override {
        PresentationTest::SetUp();
        SplashSpawnProbe::journal = &journal;
        EventBus<SplashScreenLifetimeEvent>::AddListener({this, &SplashScreenTest::OnStage});
    }
    // The journal is detached after the base teardown, so a probe that wakes during that teardown
    // still finds a valid pointer.
    void TearDown() override {
        PresentationTest::TearDown();
        SplashSpawnProbe::journal = nullptr;
    }

    // Records the stage before calling the test's hook. A hook that changes the time scale
    // therefore cannot affect the times stored for its own stage, and Find already returns the
    // stage while the hook runs.
    void OnStage(const Engine::Object* sender, SplashScreenLifetimeEvent e) {
        journal.Add("event:" + Engine::ToText(e.LifetimeStage()));
        announcements.push_back({e.LifetimeStage(), Engine::Time::realtimeAsDouble(),
                                 Engine::Time::timeAsDouble(), Engine::Time::frameCount(), sender});
        if (onStage) onStage(e.LifetimeStage());
    }

    // Builds the asset path from the short name: "AfterFadeIn" loads "Prefabs/SplashAfterFadeIn".
    Engine::Template* Prefab(const std::string& name) {
        return &Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/Splash" + name);
    }

    // Loads the splash scene; it wakes up at the start of the next frame.
    void LoadSplash() { Engine::SceneManager::LoadScene("Scenes/Splash"); }
    // Looks the group up by type on each call, as it does not exist until the splash scene has
    // woken up. Callers must handle null.
    Engine::CanvasGroup* Logo() const { return Engine::FindObjectOfType<Engine::CanvasGroup>(); }
    bool SceneLoaded(const std::string& path) const {
        return Engine::SceneManager::GetSceneByPath(path).isLoaded();
    }
    // Returns the first announcement of the stage, or null if there was none. The pointer refers
    // into the vector, so a later announcement can invalidate it; use it before running more
    // frames.
    const Announcement* Find(Stage stage) const {
        for (const auto& a : announcements)
            if (a.stage == stage) return &a;
        return nullptr;
    }
    // Keeps the info lines with the controller's prefix, so messages from other parts of the
    // engine do not disturb the exact comparisons.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (const auto& text : log.Texts(LogLevel::Info))
            if (text.starts_with("SplashScreenController: ")) lines.push_back(text);
        return lines;
    }

    // Stage events and probe spawns go into this one list, which is what makes their relative
    // order testable.
    PresentationTesting::Journal journal;
    std::vector<Announcement> announcements;
    // Optional hook, called at the end of OnStage. It is empty unless a test assigns it.
    std::function<void(Stage)> onStage;
    // Has no effect on the splash scene until a test calls Bootstrap on it. The test for a missing
    // module relies on this by leaving that call out.
    SplashScreenConfigModule config;
};

TEST_F(SplashScreenTest, TheDefaultTimelineFadesHoldsOnTheRealClockAndLoadsTheSecondScene) {
    // The module is registered before the scene loads because the controller looks it up right
    // after its first announcement.
    config.Bootstrap();
    LoadSplash();
    struct Sample {
        double realTime;
        float alpha;
    };
    std::vector<Sample> samples;
    // 240 frames are 4 s, enough for the 0.5 + 2 + 0.5 = 3 s timeline, and they end the loop if
    // the scene never loads.
    for (int i = 0; i < 240 && !SceneLoaded("Scenes/Next"); ++i) {
        runtime.RunFrame();
        if (Engine::CanvasGroup* logo = Logo())
            samples.push_back({Engine::Time::realtimeAsDouble(), logo->alpha});
    }
    ASSERT_TRUE(SceneLoaded("Scenes/Next"));
    // All four stages must have been seen before the lines below dereference what Find returns.
    ASSERT_EQ(announcements.size(), 4u);
    const double start = Find(Stage::BeforeFadeIn)->realTime;
    const double fadedIn = Find(Stage::AfterFadeIn)->realTime;
    const double holdEnd = Find(Stage::BeforeFadeOut)->realTime;
    const double fadedOut = Find(Stage::AfterFadeOut)->realTime;
    EXPECT_NEAR(fadedIn - start, 0.5, 2.5 * Frame);
    // The hold must exceed its 2 s, and may overrun by at most a frame and a half, since its end
    // can be noticed only when a frame runs.
    EXPECT_GT(holdEnd - fadedIn, 2.0);
    EXPECT_LE(holdEnd - fadedIn, 2.0 + 1.5 * Frame);
    EXPECT_NEAR(fadedOut - holdEnd, 0.5, 2.5 * Frame);

    // Linear fades: 0 -> 1 in the first half second, 1 while held, 1 -> 0 in the last half second.
    for (const Sample& s : samples) {
        if (s.realTime <= start + Frame / 2) {
            // 1/30 is one frame's progress in a 30-frame fade, so the logo may have taken at most
            // its first step.
            EXPECT_LE(s.alpha, 1.0f / 30) << s.realTime;  // set to 0 before the fade
        } else if (s.realTime < fadedIn - Frame) {
            // The allowance of 2.5 frames is divided by the fade length to turn time into alpha,
            // which gives about 0.083. Samples within a frame of a boundary between phases match
            // no branch and are not checked.
            EXPECT_NEAR(s.alpha, (s.realTime - start) / 0.5, 2.5 * Frame / 0.5) << s.realTime;
        } else if (s.realTime >= fadedIn && s.realTime < holdEnd) {
            EXPECT_FLOAT_EQ(s.alpha, 1) << s.realTime;
        } else if (s.realTime > holdEnd + Frame && s.realTime < fadedOut - Frame) {
            // Mirrors the fade-in: 0.125 s after the hold ends, the alpha should be near 1 - 0.25
            // = 0.75.
            EXPECT_NEAR(s.alpha, 1 - (s.realTime - holdEnd) / 0.5, 2.5 * Frame / 0.5) << s.realTime;
        }
    }
    EXPECT_FLOAT_EQ(samples.back().alpha, 0);
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"SplashScreenController: SceneLoadBehaviour is "
                                        "SceneWithBuildIndexOne. Will load scene at Scenes/Next."}));
    // The single-mode load replaced the splash scene.
    runtime.RunFrame();
    EXPECT_EQ(Engine::FindObjectOfType<SplashScreenController>(), nullptr);
    EXPECT_FALSE(SceneLoaded("Scenes/Splash"));
}

TEST_F(SplashScreenTest, ATimeScaleOfZeroDoesNotHoldUpTheWait) {
    config.Bootstrap();
    // The game clock is stopped for the hold alone. Setting the scale back to 1 lets it run again
    // for the fade-out.
    onStage = [](Stage stage) {
        if (stage == Stage::AfterFadeIn) Engine::Time::SetTimeScale(0);
        if (stage == Stage::BeforeFadeOut) Engine::Time::SetTimeScale(1);
    };
    LoadSplash();
    // Running out of time does not fail the test by itself, so the assertion below checks that the
    // stage was reached.
    runtime.RunUntil([&] { return Find(Stage::BeforeFadeOut) != nullptr; }, 5);
    ASSERT_NE(Find(Stage::BeforeFadeOut), nullptr);
    const Announcement& held = *Find(Stage::AfterFadeIn);
    const Announcement& released = *Find(Stage::BeforeFadeOut);
    EXPECT_GT(released.realTime - held.realTime, 2.0);
    EXPECT_LE(released.realTime - held.realTime, 2.0 + 1.5 * Frame);
    EXPECT_DOUBLE_EQ(released.gameTime, held.gameTime);  // the game clock stood still meanwhile
}

TEST_F(SplashScreenTest, EachStageIsAnnouncedBeforeItsTemplatesAreSpawnedInOrder) {
    // Two templates in one stage also test the order within the stage's list.
    config.SetPrefabsToInstantiate(Stage::BeforeFadeIn, {Prefab("BeforeFadeInA"), Prefab("BeforeFadeInB")});
    config.SetPrefabsToInstantiate(Stage::AfterFadeIn, {Prefab("AfterFadeIn")});
    config.SetPrefabsToInstantiate(Stage::BeforeFadeOut, {Prefab("BeforeFadeOut")});
    config.SetPrefabsToInstantiate(Stage::AfterFadeOut, {Prefab("AfterFadeOut")});
    // With no scene load, the controller and the spawned probes are still there to be inspected
    // after the sequence ends.
    config.SetSceneLoadBehaviour(SplashSceneLoadBehaviour::Disabled);
    config.Bootstrap();
    LoadSplash();
    runtime.RunFor(4);
    // Comparing the whole list catches missing, repeated and misplaced entries alike.
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"event:BeforeFadeIn", "spawn:BeforeFadeInA", "spawn:BeforeFadeInB",
                                        "event:AfterFadeIn", "spawn:AfterFadeIn", "event:BeforeFadeOut",
                                        "spawn:BeforeFadeOut", "event:AfterFadeOut", "spawn:AfterFadeOut"}));
    const auto* controller = Engine::FindObjectOfType<SplashScreenController>();
    ASSERT_NE(controller, nullptr);
    for (const auto& a : announcements) EXPECT_EQ(a.sender, controller);
    // Spawned as roots of the running scene.
    EXPECT_EQ(Engine::FindObjectsOfType<SplashSpawnProbe>().size(), 5u);
    for (auto* probe : Engine::FindObjectsOfType<SplashSpawnProbe>())
        EXPECT_EQ(probe->transform().parent(), nullptr);
}

// One load behaviour with the single log line it must write and the scene it must leave loaded.
struct LoadCase {
    SplashSceneLoadBehaviour behaviour;
    std::string line;
    std::string loadedScene;  // empty: the splash scene stays
};

class SplashSceneLoadTest : public SplashScreenTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SplashSceneLoadTest, EachBehaviourWritesItsLineAndLoadsItsScene) {
    const LoadCase& c = GetParam();
    // Without the hold, the two fades take about 1 s, which fits into the 2 s run below.
    config.SetWaitDuration(0);
    config.SetSceneLoadBehaviour(c.behaviour);
    // Set in all three cases, so the behaviours other than CustomScene also show that they ignore
    // it.
    config.SetSceneToLoad({"Scenes/Custom"});
    config.Bootstrap();
    LoadSplash();
    runtime.RunFor(2);
    EXPECT_EQ(announcements.size(), 4u);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{c.line}));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    // Comparing two booleans covers both directions: the expected scene must be loaded and the
    // other one must not. For Disabled, loadedScene is empty, so both comparisons expect false and
    // the splash scene must remain.
    EXPECT_EQ(SceneLoaded("Scenes/Next"), c.loadedScene == "Scenes/Next");
    EXPECT_EQ(SceneLoaded("Scenes/Custom"), c.loadedScene == "Scenes/Custom");
    EXPECT_EQ(SceneLoaded("Scenes/Splash"), c.loadedScene.empty());
}

// The last argument names each case after its behaviour, so a failure reads as CustomScene instead
// of an index.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, SplashSceneLoadTest,
    ::testing::Values(
        LoadCase{SplashSceneLoadBehaviour::SceneWithBuildIndexOne,
                 "SplashScreenController: SceneLoadBehaviour is SceneWithBuildIndexOne. Will load scene at "
                 "Scenes/Next.",
                 "Scenes/Next"},
        LoadCase{
            SplashSceneLoadBehaviour::CustomScene,
            "SplashScreenController: SceneLoadBehaviour is CustomScene. Will load scene at Scenes/Custom.",
            "Scenes/Custom"},
        LoadCase{SplashSceneLoadBehaviour::Disabled,
                 "SplashScreenController: SceneLoadBehaviour is Disabled. Will not perform any scene load "
                 "operations.",
                 ""}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return Engine::ToText(info.param.behaviour); });

TEST_F(SplashScreenTest, ABehaviourOutsideTheThreeMembersRaisesAfterTheLastStageAndLoadsNothing) {
    config.SetWaitDuration(0);
    // The setter accepts the value. It is refused when the controller comes to load a scene, which
    // is why all four stages are still announced.
    config.SetSceneLoadBehaviour(static_cast<SplashSceneLoadBehaviour>(7));
    config.Bootstrap();
    LoadSplash();
    runtime.RunFor(2);
    ASSERT_EQ(announcements.size(), 4u);
    EXPECT_TRUE(InfoLines().empty());
    // The error arrives in the log and does not escape from RunFor, so the test reads it there.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SceneLoadBehaviour is out of range with a value of 7"));
    EXPECT_TRUE(SceneLoaded("Scenes/Splash"));
    EXPECT_FALSE(SceneLoaded("Scenes/Next"));
}

TEST_F(SplashScreenTest, AStageOutsideTheFourIsRefused) {
    // A try block is used because the message is checked as well as the type. FAIL ends the test
    // if nothing is thrown.
    try {
        (void)config.GetPrefabsToInstantiate(static_cast<Stage>(9));
        FAIL() << "expected an exception";
    } catch (const VessantCommonException& e) {
        EXPECT_STREQ(e.what(), "lifetimeStage is out of range with a value of 9");
    }
    config.SetPrefabsToInstantiate(Stage::BeforeFadeOut, {Prefab("BeforeFadeOut")});
    // Filling one stage must leave the others alone, so AfterFadeOut still returns an empty list.
    EXPECT_EQ(config.GetPrefabsToInstantiate(Stage::BeforeFadeOut).size(), 1u);
    EXPECT_TRUE(config.GetPrefabsToInstantiate(Stage::AfterFadeOut).empty());
}

TEST_F(SplashScreenTest, WithoutAConfigurationModuleTheSequenceStopsRightAfterTheFirstAnnouncement) {
    LoadSplash();
    // 4 s would be enough for the full default timeline, so the single announcement means the
    // sequence stopped and was not merely slow.
    runtime.RunFor(4);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].stage, Stage::BeforeFadeIn);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "No instances of SplashScreenConfigModule is registered! Make sure you have an instance "
                     "registered on the ModuleRegistry."));
    EXPECT_TRUE(SceneLoaded("Scenes/Splash"));
}

TEST_F(SplashScreenTest, AZeroWaitEndsOnTheNextFrame) {
    config.SetWaitDuration(0);
    config.Bootstrap();
    LoadSplash();
    runtime.RunUntil([&] { return Find(Stage::BeforeFadeOut) != nullptr; }, 3);
    ASSERT_NE(Find(Stage::BeforeFadeOut), nullptr);
    // A wait of 0 still gives up one frame, so the two stages never share a frame number.
    EXPECT_EQ(Find(Stage::BeforeFadeOut)->frame, Find(Stage::AfterFadeIn)->frame + 1);
}

TEST_F(SplashScreenTest, TheAuthoredModuleIsReadWithItsMinimumsAndDrivesTheSequence) {
    auto& authored = Engine::AssetDatabase::Current().Load<SplashScreenConfigModule>("Modules/SplashConfig");
    EXPECT_FLOAT_EQ(authored.FadeInDuration(), 0);  // authored -1, the minimum is 0
    EXPECT_FLOAT_EQ(authored.WaitDuration(), 0.75f);
    EXPECT_FLOAT_EQ(authored.FadeOutDuration(), 0.25f);
    EXPECT_EQ(authored.FadeInEase(), Engine::Ease::InOutSine);
    EXPECT_EQ(authored.FadeOutEase(), Engine::Ease::Linear);
    EXPECT_EQ(authored.PrefabsToInstantiateBeforeFadeIn().size(), 2u);
    EXPECT_EQ(authored.SceneLoadBehaviour(), SplashSceneLoadBehaviour::CustomScene);
    EXPECT_EQ(authored.SceneToLoad().ScenePath(), "Scenes/Custom");

    // The loaded asset is registered in place of the fixture's config, so the timings below come
    // from the authored values.
    authored.Bootstrap();
    LoadSplash();
    runtime.RunUntil([&] { return SceneLoaded("Scenes/Custom"); }, 3);
    ASSERT_TRUE(SceneLoaded("Scenes/Custom"));
    // The authored durations add up to 0 + 0.75 + 0.25 = 1.0 s. The default ones would give 3 s.
    EXPECT_NEAR(Find(Stage::AfterFadeOut)->realTime - Find(Stage::BeforeFadeIn)->realTime, 1.0, 4 * Frame);
    EXPECT_EQ(journal.calls.front(), "event:BeforeFadeIn");
    EXPECT_EQ(journal.Count("spawn:AfterFadeOut"), 1u);
}

TEST_F(SplashScreenTest, DefaultsAfterConstruction) {
    const SplashScreenConfigModule fresh;
    EXPECT_FLOAT_EQ(fresh.FadeInDuration(), 0.5f);
    EXPECT_FLOAT_EQ(fresh.WaitDuration(), 2);
    EXPECT_FLOAT_EQ(fresh.FadeOutDuration(), 0.5f);
    EXPECT_EQ(fresh.FadeInEase(), Engine::Ease::Linear);
    EXPECT_EQ(fresh.SceneLoadBehaviour(), SplashSceneLoadBehaviour::SceneWithBuildIndexOne);
    // No custom scene is needed by default, because the default behaviour picks its scene by build
    // index.
    EXPECT_FALSE(fresh.SceneToLoad().IsSet());
    EXPECT_EQ(SplashScreenConfigModule::MenuName, "Quillfen/SplashScreenConfigModule");
}

}  // namespace
