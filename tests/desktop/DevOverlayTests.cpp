// The developer overlay: the inspector's field list and edits through reflection (no window needed), and
// in the window F1 showing it over the game, input on it kept from the game, and no overlay at all when
// the runtime is of the release kind.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DataDirectory.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/DevInspector.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/FrameCapture.h"
#include "app/desktop/FrameTimings.h"
#include "app/desktop/Window.h"
#include "engine/data/Reflector.h"
#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "framework/presentation/debug/DebugMenu.h"
#include "game/autopilot/AutopilotRoute.h"
#include "desktop/SdlEvents.h"

namespace {

using DesktopTest::PushKey;
using DesktopTest::PushMouse;
using DesktopTest::PushQuit;

namespace fs = std::filesystem;
using App::Desktop::FieldKind;

// A component with one field of every kind the inspector tells apart.
class InspectedProbe : public Engine::Behaviour {
public:
    // The starting values differ from those the edit test writes, so an edit that did nothing
    // would be noticed.
    bool flag = true;
    int count = 3;
    float speed = 2.5f;
    std::string label = "probe";
    Engine::BuildKind kind = Engine::BuildKind::Development;
    Engine::Vector3 offset{1, 2, 3};
    Engine::Ref<Engine::GameObject> target;
    std::vector<int> steps{1, 2};

    // The order of these calls is the order in which the inspector lists the fields. The tests
    // index into that list, for example 6 for target, so a new field belongs at the end or those
    // indices must change.
    void Reflect(Engine::Reflector& r) override {
        r.Field("flag", flag);
        r.Field("count", count);
        r.Field("speed", speed);
        r.Field("label", label);
        r.Field("kind", kind);
        r.Field("offset", offset);
        r.Field("target", target);
        r.Field("steps", steps);
    }
};

// Runs a bare engine runtime without a window, holding one probe component whose reference points
// at a second object named Rival.
class DevInspector : public ::testing::Test {
protected:
    // Static because the constructor calls it while the runtime member is still being built.
    // Startup hooks and the first scene are off, so the tests need none of the game's own content.
    static Engine::RuntimeOptions Bare() {
        Engine::RuntimeOptions options;
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        return options;
    }
    DevInspector() : runtime(Bare()) {
        // The runtime must be started before objects are created in it, and the destructor shuts
        // it down again after each test.
        runtime.Startup();
        auto& object = Engine::GameObject::Create("probe");
        probe = &object.AddComponent<InspectedProbe>();
        probe->target = &Engine::GameObject::Create("Rival");
    }
    ~DevInspector() override { runtime.Shutdown(); }

    Engine::Runtime runtime;
    // Points at the component that was added to the probe object; the fixture does not own it.
    InspectedProbe* probe = nullptr;
};

TEST_F(DevInspector, ListsTheFieldsInReflectOrderWithTheirKindsAndValues) {
    const auto fields = App::Desktop::InspectFields(*probe);
    struct Expected {
        const char* name;
        FieldKind kind;
        Engine::Json value;
    };
    // An enum is listed as text by its member name, a reference as the object's name with its
    // type, and both a Vector3 and a list of integers count as Vector.
    const std::vector<Expected> expected{
        {"flag", FieldKind::Bool, true},
        {"count", FieldKind::Integer, 3},
        {"speed", FieldKind::Number, 2.5},
        {"label", FieldKind::Text, "probe"},
        {"kind", FieldKind::Text, "Development"},
        {"offset", FieldKind::Vector, Engine::Json::array({1.0, 2.0, 3.0})},
        {"target", FieldKind::Reference, "Rival (GameObject)"},
        {"steps", FieldKind::Vector, Engine::Json::array({1, 2})},
    };
    // Stops the test on a mismatch, since the loop below indexes both lists with the same counter.
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fields[i].name, expected[i].name);
        EXPECT_EQ(fields[i].kind, expected[i].kind);
        EXPECT_EQ(fields[i].value, expected[i].value);
    }
    // Entry 6 is target. References are shown but not editable, which matches SetField refusing
    // that field in the next test.
    EXPECT_FALSE(fields[6].editable());
    probe->target = nullptr;
    EXPECT_EQ(App::Desktop::InspectFields(*probe)[6].kind, FieldKind::Reference) << "an empty reference";
}

TEST_F(DevInspector, SetsAFieldAsAuthoredDataWouldAndRefusesBadValuesLeavingTheFieldAlone) {
    // SetField returns an empty string when the value was taken and otherwise a message with the
    // reason.
    EXPECT_EQ(App::Desktop::SetField(*probe, "flag", false), "");
    EXPECT_EQ(App::Desktop::SetField(*probe, "count", 12), "");
    EXPECT_EQ(App::Desktop::SetField(*probe, "speed", 0.25), "");
    EXPECT_EQ(App::Desktop::SetField(*probe, "label", "renamed"), "");
    EXPECT_EQ(App::Desktop::SetField(*probe, "kind", "Release"), "");
    EXPECT_EQ(App::Desktop::SetField(*probe, "offset", Engine::Json::array({4, 5, 6})), "");
    EXPECT_FALSE(probe->flag);
    EXPECT_EQ(probe->count, 12);
    EXPECT_FLOAT_EQ(probe->speed, 0.25f);
    EXPECT_EQ(probe->label, "renamed");
    EXPECT_EQ(probe->kind, Engine::BuildKind::Release);
    EXPECT_EQ(probe->offset, Engine::Vector3(4, 5, 6));

    struct Refused {
        const char* field;
        Engine::Json value;
        const char* reason;  // part of the message
    };
    // 5000000000 is above 2147483647, the largest 32-bit integer, so it must be refused and not
    // wrapped. The offset list starts with a valid 7 and fails at "y", which would leave a
    // half-written vector if the old value were not restored.
    const std::vector<Refused> refused{
        {"count", "many", "expected an integer"},
        {"count", 5000000000LL, "integer out of range"},
        {"kind", "Shipping", "unknown member \"Shipping\""},
        {"offset", Engine::Json::array({7, "y", 9}), "[x, y, z]"},
        {"target", nullptr, "refers to an object"},
        {"missing", 1, "no field \"missing\""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.field);
        const std::string reason = App::Desktop::SetField(*probe, c.field, c.value);
        // Only a part of the message is compared, so the wording around it may change.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // These are the values set by the accepted edits above, not the probe's starting values.
    EXPECT_EQ(probe->count, 12);
    EXPECT_EQ(probe->kind, Engine::BuildKind::Release);
    EXPECT_EQ(probe->offset, Engine::Vector3(4, 5, 6)) << "a list that failed halfway is put back";
    EXPECT_EQ(probe->target->name(), "Rival");
}

TEST(FrameTimings, KeepsTheLastCapacityOfFramesOldestFirstForThePlot) {
    App::Desktop::FrameTimings timings;
    EXPECT_EQ(timings.Average().frameMs, 0.0f) << "no frames yet";
    // Ten frames more than fit, so the ten oldest, numbered 0 to 9, must be dropped.
    constexpr int added = static_cast<int>(App::Desktop::FrameTimings::Capacity) + 10;
    for (int i = 0; i < added; ++i) {
        App::Desktop::FrameSample sample;
        sample.frameMs = static_cast<float>(i);
        // Every frame has the same physics time, so its average must be 0.002 whichever frames
        // remain.
        sample.phases.seconds[static_cast<size_t>(Engine::FramePhase::Physics)] = 0.002;
        timings.Add(sample);
    }
    EXPECT_EQ(timings.count(), App::Desktop::FrameTimings::Capacity);
    EXPECT_EQ(timings.Last().frameMs, added - 1);
    EXPECT_EQ(timings.PeakFrameMs(), added - 1);
    // Frames 10 to 129 remain.
    EXPECT_FLOAT_EQ(timings.Average().frameMs, (10 + added - 1) / 2.0f);
    EXPECT_DOUBLE_EQ(timings.Average().phases[Engine::FramePhase::Physics], 0.002);
    // The stored history wraps round, so its first element need not be the oldest; historyOffset
    // gives the index where the oldest frame lies.
    EXPECT_EQ(timings.history()[timings.historyOffset()], 10.0f) << "the plot starts at the oldest frame";
}

// Share of pixels in a block of the picture (window coordinates) that are near black and grey, as ImGui's
// dark window background is over the game.
double DarkShare(const App::Desktop::Rgba8Image& image, int x0, int y0, int x1, int y1) {
    int dark = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Picture rows run from the top, as window coordinates do, so y needs no flip. Each
            // pixel takes four bytes. The block is not clipped, so callers must keep it inside the
            // picture.
            const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
            const int r = image.pixels[i], g = image.pixels[i + 1], b = image.pixels[i + 2];
            ++total;
            // Dark means that the brightest channel is below 60, and grey that the channels differ
            // by less than 30. So 15, 15, 15 counts, while 50, 10, 10 does not, because its spread
            // is 40.
            if (std::max({r, g, b}) < 60 && std::max({r, g, b}) - std::min({r, g, b}) < 30) ++dark;
        }
    // An empty block gives 0 and avoids a division by zero.
    return total ? static_cast<double>(dark) / total : 0;
}

class DevOverlayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!App::Desktop::Window::DisplayAvailable())
            GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
        // The process id keeps test runs that go on at the same time out of each other's data.
        dataDir = fs::temp_directory_path() / ("quillfen-overlay-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so the game starts
        // without saved progress.
        fs::remove_all(dataDir);
        options.dataDirectory = dataDir;
        options.assetRoot = App::AssetRoot();
        options.window.width = 540;
        options.window.height = 960;
        options.window.hidden = true;
        // Each frame advances the game by a fixed 20 ms, so the frame counts in the tests stand
        // for the same game time on any machine.
        options.frameLength = 0.02;
    }
    void TearDown() override {
        // The path is still empty when SetUp skipped for want of a display, and then there is
        // nothing to remove.
        if (!dataDir.empty()) fs::remove_all(dataDir);
    }

    // Frames counted from the first one with the level in play; `step` gets that count and returns false to
    // close the window.
    void Run(std::function<bool(App::Desktop::DesktopFrame&, int)> step) {
        // -1 means that the level is not in play yet. The callback below holds this local by
        // reference, which works because RunDesktop returns before Run does.
        int inPlay = -1;
        options.beforeFrame = [&](App::Desktop::DesktopFrame& frame) {
            // Closes a run that goes on too long: 60 game seconds are 3000 frames at 20 ms.
            if (frame.runtime.clock().gameTime > 60) return PushQuit();
            if (inPlay < 0 && Engine::FindObjectOfType<Quillfen::Game::Autopilot::AutopilotRoute>())
                inPlay = 0;
            // The count is raised after it is passed on, so the first call of step gets 0.
            if (inPlay >= 0 && !step(frame, inPlay++)) PushQuit();
        };
        EXPECT_EQ(App::Desktop::RunDesktop(options), 0);
        EXPECT_GE(inPlay, 0) << "no level came into play";
    }

    fs::path dataDir;
    App::Desktop::DesktopRunOptions options;
};

TEST_F(DevOverlayWindow, F1ShowsTheOverlayOverTheGameAndTapsOnItDoNotReachTheGame) {
    if (Engine::Application::CompiledBuildKind() == Engine::BuildKind::Release)
        GTEST_SKIP() << "release builds carry no overlay";
    std::optional<App::Desktop::Rgba8Image> before, shown;
    bool visible = false, gameSawF1 = false, menuOpened = false;
    // Pictures are taken after drawing, when the frame's contents are complete. Each is taken
    // once: the first frame with the overlay hidden, which can come before the level is in play,
    // and the first with it visible.
    options.afterDraw = [&](App::Desktop::DesktopFrame& frame) {
        if (!frame.overlay) return;
        if (!before && !frame.overlay->visible())
            before = App::Desktop::CaptureFrame(frame.width, frame.height);
        if (!shown && frame.overlay->visible()) shown = App::Desktop::CaptureFrame(frame.width, frame.height);
    };
    Run([&](App::Desktop::DesktopFrame& frame, int n) {
        // Without an overlay there is nothing to test, so the window closes and the checks after
        // the run fail.
        if (!frame.overlay) return false;
        if (n == 2) PushKey(SDL_KEYDOWN, SDLK_F1);
        // Two frames after the push the key event has been handled, and F1 is still held because
        // its release is sent only now. GetKey would therefore be true if the press had reached
        // the game.
        if (n == 4) {
            visible = frame.overlay->visible();
            gameSawF1 = Engine::Input::GetKey(Engine::KeyCode::F1);
            PushKey(SDL_KEYUP, SDLK_F1);
        }
        // Five taps near the top-left corner, where the debug menu's trigger listens, but on the overlay.
        if (n >= 5 && n < 25) {
            // Each tap takes four frames: move, press, release and one idle. The moves fall on
            // frames 5, 9, 13, 17 and 21, so all five taps fit in 0.4 seconds of game time.
            if (n % 4 == 1) PushMouse(SDL_MOUSEMOTION, 40, 80);
            if (n % 4 == 2) PushMouse(SDL_MOUSEBUTTONDOWN, 40, 80);
            if (n % 4 == 3) PushMouse(SDL_MOUSEBUTTONUP, 40, 80);
        }
        // Looked up on every frame up to 40, which leaves the menu time to appear after the last
        // release at frame 23.
        if (Engine::FindObjectOfType<Quillfen::Vessant::Common::DebugMenu>()) menuOpened = true;
        return n < 40;
    });
    EXPECT_TRUE(visible) << "F1 did not show the overlay";
    EXPECT_FALSE(gameSawF1) << "the overlay's key reached the game";
    EXPECT_FALSE(menuOpened) << "taps on the overlay reached the game";
    ASSERT_TRUE(before && shown) << "no frame without and with the overlay";
    // The overlay's window opens at the top left; its body is ImGui's dark background over the game.
    EXPECT_GT(DarkShare(*shown, 20, 200, 300, 500), 0.5);
    // The same block without the overlay must be mostly not dark, or the check above would prove
    // nothing.
    EXPECT_LT(DarkShare(*before, 20, 200, 300, 500), 0.2);
}

TEST_F(DevOverlayWindow, ARuntimeOfTheReleaseKindHasNoOverlayAndF1ReachesTheGame) {
    // Sets the kind for this run only, so the release behaviour is tested in a development build
    // too.
    options.buildKind = Engine::BuildKind::Release;
    bool sawOverlay = false, gameSawF1 = false;
    Run([&](App::Desktop::DesktopFrame& frame, int n) {
        // Remembers an overlay seen on any frame, not only on the last one.
        if (frame.overlay) sawOverlay = true;
        if (n == 2) PushKey(SDL_KEYDOWN, SDLK_F1);
        // The same timing as in the test above with the opposite result expected: with no overlay
        // to take the key, the game sees F1 held.
        if (n == 4) {
            gameSawF1 = Engine::Input::GetKey(Engine::KeyCode::F1);
            PushKey(SDL_KEYUP, SDLK_F1);
        }
        return n < 6;
    });
    EXPECT_FALSE(sawOverlay);
    EXPECT_TRUE(gameSawF1);
}

}  // namespace
