// The shipped game in a hidden window on a fixed frame clock: the autopilot plays the first level to the
// success menu, whose two buttons lie wholly inside the default window and show in their colours where
// their rectangles are; a mouse click on Next through SDL and DesktopInput loads the second level; closing
// the window then reports that level as a Fail and keeps the progress. Five quick taps in the top-left
// corner open the debug menu in the window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DataDirectory.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/FrameCapture.h"
#include "app/desktop/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/loaders/ILevelLoader.h"
#include "framework/presentation/debug/DebugMenu.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/SuccessMenu.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsService.h"
#include "desktop/SdlEvents.h"

namespace {

using DesktopTest::PushMouse;
using DesktopTest::PushQuit;

namespace fs = std::filesystem;
using App::Desktop::DesktopFrame;
using Quillfen::Game::Autopilot::Autopilot;

constexpr int W = 270, H = 480;
const char* const kProgressKey = "Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex";

int CurrentLevelIndex() {
    auto* loader =
        Quillfen::Vessant::Common::LevelManagement::LevelServiceLocator::Instance()->ActiveLoader();
    return loader ? loader->CurrentLevelIndex() : -1;
}

template <typename T>
bool Shown() {
    return Engine::FindObjectOfType<T>() != nullptr;
}

std::vector<std::string> OutboxLines(const fs::path& dataDir) {
    std::string error;
    auto entries = Quillfen::SDK::Services::AnalyticsOutbox::ReadFile(
        dataDir / Quillfen::SDK::Services::AnalyticsService::OutboxFileName, error);
    std::vector<std::string> lines;
    if (!entries) return {"unreadable outbox: " + error};
    for (const auto& entry : *entries)
        if (entry.event.category == Quillfen::SDK::Services::AnalyticsEvent::Progression)
            lines.push_back(Quillfen::SDK::Services::Describe(entry.event));
    return lines;
}

// A button of the success menu as the frame showed it: its screen rectangle and its image colour.
struct ShownButton {
    std::string name;
    Engine::Rect rect;
    Engine::Color color;
};

class DesktopGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!App::Desktop::Window::DisplayAvailable())
            GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
        dataDir = fs::temp_directory_path() / ("quillfen-desktop-game-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        options.dataDirectory = dataDir;
        options.assetRoot = App::AssetRoot();
        options.window.width = W;
        options.window.height = H;
        options.window.hidden = true;
        options.frameLength = 0.02;
    }
    void TearDown() override {
        if (!dataDir.empty()) fs::remove_all(dataDir);
    }

    // Runs the game; `step` is called before each frame and returns false to close the window. A run
    // that goes on for `maxGameSeconds` is closed as well and counts as a failure of the test.
    void Run(std::function<bool(DesktopFrame&)> step, double maxGameSeconds = 120) {
        bool timedOut = false;
        options.beforeFrame = [&](DesktopFrame& frame) {
            if (frame.runtime.clock().gameTime > maxGameSeconds) {
                timedOut = true;
                PushQuit();
                return;
            }
            if (!step(frame)) PushQuit();
        };
        EXPECT_EQ(App::Desktop::RunDesktop(options), 0);
        EXPECT_FALSE(timedOut) << "the run did not get there within " << maxGameSeconds << " game seconds";
    }

    fs::path dataDir;
    App::Desktop::DesktopRunOptions options;
};

// Whether most pixels of a strip inside the button's left part (clear of its centred label) have the
// button's colour.
::testing::AssertionResult ShowsButton(const App::Desktop::Rgba8Image& image, const ShownButton& button) {
    const Engine::Rect& r = button.rect;
    if (r.x < 0 || r.y < 0 || r.xMax() > image.width || r.yMax() > image.height)
        return ::testing::AssertionFailure()
               << button.name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
               << " is not inside the " << image.width << "x" << image.height << " picture";
    const int x0 = static_cast<int>(r.x + r.width * 0.04f) + 1;
    const int x1 = static_cast<int>(r.x + r.width * 0.14f);
    const int y0 = static_cast<int>(r.y + r.height * 0.25f);
    const int y1 = static_cast<int>(r.y + r.height * 0.75f);
    int matching = 0, total = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
            auto near = [&](int channel, float value) {
                return std::abs(image.pixels[i + channel] - static_cast<int>(std::lround(value * 255))) <= 12;
            };
            ++total;
            if (near(0, button.color.r) && near(1, button.color.g) && near(2, button.color.b)) ++matching;
        }
    if (total > 0 && matching * 10 >= total * 8) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << button.name << ": " << matching << " of " << total << " pixels in its colour";
}

TEST_F(DesktopGame, TheAutopilotReachesTheSuccessMenuAClickOnNextLoadsTheNextLevelAndClosingReportsAFail) {
    // The default desktop window, half the size the menu is authored for: the canvas scaler halves it.
    options.window.width = 540;
    options.window.height = 960;
    enum class Phase { Play, Settle, Press, Release, NextLevel, Close } phase = Phase::Play;
    Autopilot pilot;
    int settleFrames = 0, firstLevel = -1, playFrames = 0;
    std::optional<App::Desktop::Rgba8Image> shot;
    std::vector<ShownButton> buttons;
    Engine::Vector2 nextCentre{0, 0};
    options.afterDraw = [&](DesktopFrame& frame) {
        if (phase != Phase::Settle || settleFrames != 75) return;
        // The menu has been up for a second and a half: its fade is over.
        shot = App::Desktop::CaptureFrame(frame.width, frame.height);
        auto* menu = Engine::FindObjectOfType<Quillfen::Game::UI::SuccessMenu>();
        for (auto* button : menu->GetComponentsInChildren<Engine::Button>()) {
            auto& object = button->gameObject();
            buttons.push_back({object.name(), object.GetComponent<Engine::RectTransform>()->GetScreenRect(),
                               object.GetComponent<Engine::Image>()->color});
        }
    };
    Run([&](DesktopFrame& frame) {
        switch (phase) {
            case Phase::Play:
                if (Shown<Quillfen::Game::UI::SuccessMenu>()) {
                    pilot.Release();
                    firstLevel = CurrentLevelIndex();
                    phase = Phase::Settle;
                } else if (Shown<Quillfen::Game::UI::LevelEndMenu>()) {
                    pilot.Release();
                } else if (Shown<Quillfen::Game::Autopilot::AutopilotRoute>()) {
                    pilot.Step();
                }
                return true;
            case Phase::Settle:
                if (++settleFrames <= 75) return true;
                for (const auto& button : buttons)
                    if (button.name == "Next")
                        nextCentre = {button.rect.x + button.rect.width / 2,
                                      button.rect.y + button.rect.height / 2};
                phase = Phase::Press;
                return true;
            case Phase::Press: {
                // Window coordinates: points from the top-left (the hidden window has one pixel a point).
                const int x = static_cast<int>(nextCentre.x),
                          y = frame.height - static_cast<int>(nextCentre.y);
                PushMouse(SDL_MOUSEMOTION, x, y);
                PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
                phase = Phase::Release;
                return true;
            }
            case Phase::Release: {
                const int x = static_cast<int>(nextCentre.x),
                          y = frame.height - static_cast<int>(nextCentre.y);
                PushMouse(SDL_MOUSEBUTTONUP, x, y);
                phase = Phase::NextLevel;
                return true;
            }
            case Phase::NextLevel:
                if (CurrentLevelIndex() != firstLevel && !Shown<Quillfen::Game::UI::SuccessMenu>() &&
                    Shown<Quillfen::Game::Autopilot::AutopilotRoute>())
                    phase = Phase::Close;
                return true;
            case Phase::Close:
                // A moment of play in the second level, then the window closes.
                return ++playFrames < 30;
        }
        return false;
    });

    ASSERT_TRUE(shot) << "the success menu never showed";
    ASSERT_EQ(buttons.size(), 2u);
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        EXPECT_GE(button.rect.xMin(), 0) << Engine::ToText(button.rect);
        EXPECT_GE(button.rect.yMin(), 0) << Engine::ToText(button.rect);
        EXPECT_LE(button.rect.xMax(), static_cast<float>(shot->width)) << Engine::ToText(button.rect);
        EXPECT_LE(button.rect.yMax(), static_cast<float>(shot->height)) << Engine::ToText(button.rect);
        EXPECT_TRUE(ShowsButton(*shot, button));
    }
    EXPECT_EQ(firstLevel, 0);
    EXPECT_EQ(phase, Phase::Close) << "the click on Next did not bring the next level into play";

    // The completion was saved when it happened; the level left open when the window closed is a Fail.
    const std::vector<std::string> expected{"Start level_001", "Complete level_001", "Start level_002",
                                            "Fail level_002"};
    EXPECT_EQ(OutboxLines(dataDir), expected);
    Engine::PrefsStore prefs(dataDir / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt(kProgressKey, -1), 0);
}

TEST_F(DesktopGame, FiveQuickTapsInTheTopLeftCornerOpenTheDebugMenu) {
    if (Engine::Application::CompiledBuildKind() == Engine::BuildKind::Release)
        GTEST_SKIP() << "release builds have no debug menu";
    int taps = 0, waited = 0;
    bool down = false, opened = false;
    Run([&](DesktopFrame&) {
        if (Shown<Quillfen::Vessant::Common::DebugMenu>()) {
            opened = true;
            return false;
        }
        // Start once the level is in play, so the splash screen's own timing does not matter.
        if (!Shown<Quillfen::Game::Autopilot::AutopilotRoute>()) return true;
        if (taps < 5) {
            // Down in one frame, up in the next: five taps in a fifth of a second.
            if (!down) {
                PushMouse(SDL_MOUSEMOTION, 6, 6);
                PushMouse(SDL_MOUSEBUTTONDOWN, 6, 6);
            } else {
                PushMouse(SDL_MOUSEBUTTONUP, 6, 6);
                ++taps;
            }
            down = !down;
            return true;
        }
        return ++waited < 30;
    });
    EXPECT_TRUE(opened) << "five taps in the corner did not open the debug menu";
}

}  // namespace
