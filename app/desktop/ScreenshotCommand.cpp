// Registers and runs `quillfen screenshot --out FILE.png [--level I] [--seconds T] [--window WxH] [--pause]
// [--idle] [--splash]`. The game runs on a fixed 50 Hz clock (one physics step a frame, as `sim` plays), so
// the picture after T seconds is the same on every machine; only the last frame is drawn, the renderer just
// follows the others. The autopilot plays unless --idle; --pause opens the pause menu for the picture;
// --splash takes the picture on the splash screen, T seconds after start.
#include "app/desktop/ScreenshotCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/ShutdownSignal.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/FrameCapture.h"
#include "app/desktop/LevelStart.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/Log.h"
#include "game/autopilot/Autopilot.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SuccessMenu.h"

namespace App {
namespace {

// Seconds of game time per frame, handed to the runtime below. The loops wait on game time, not on
// the wall clock, so 2 seconds take about 100 frames however fast the machine is.
constexpr double kFrame = 0.02;

// Draws the frame and writes it after `seconds` of the run; returns the exit code.
int SavePicture(Desktop::SceneRenderer& scene, Desktop::UiRenderer& ui, int w, int h, const std::string& out,
                double seconds) {
    // The scene goes first because it clears the screen; the interface is drawn over it, and the
    // capture reads the result of both.
    scene.Render(w, h);
    ui.Render(w, h);
    if (!SavePng(Desktop::CaptureFrame(w, h), out)) {
        Engine::Log::Error("Cannot write {}", out);
        return 1;
    }
    Engine::Log::Info("Saved a {}x{} screenshot of {:.1f} game seconds to {}", w, h, seconds, out);
    return 0;
}

}  // namespace

// CLI11 keeps references to these members and writes them while parsing, so `options` must outlive
// the parse. An option that is not given leaves the struct's default in place.
void AddScreenshotCommand(CLI::App& app, ScreenshotOptions& options) {
    options.command = app.add_subcommand("screenshot", "Play a level off screen and save a frame as PNG");
    options.command->add_option("--out", options.out, "The PNG file to write")->required();
    options.command->add_option("--level", options.level, "The level's index in the level database");
    options.command->add_option("--seconds", options.seconds, "Game seconds of play before the picture");
    options.command->add_option("--window", options.window, "The picture's size, WxH");
    options.command->add_flag("--pause", options.pause, "Open the pause menu before the picture");
    options.command->add_flag("--idle", options.idle, "Leave the joystick alone instead of playing");
    options.command->add_flag("--splash", options.splash, "Picture the splash screen instead of a level");
}

int RunScreenshotCommand(const ScreenshotOptions& options, const std::filesystem::path& dataDir,
                         const std::filesystem::path& assets) {
    auto size = Desktop::ParseWindowSize(options.window);
    if (!size) {
        std::cerr << "quillfen: --window must look like 1280x720, not '" << options.window << "'\n";
        return 2;
    }
    // Checked apart from opening the window, so that a missing display gets its own exit code, 3,
    // while a window that fails to open gives 1.
    if (!Desktop::Window::DisplayAvailable()) {
        std::cerr << "quillfen: no display is available for a screenshot (try xvfb-run)\n";
        return 3;
    }
    Desktop::WindowOptions windowOptions;
    windowOptions.width = size->first;
    windowOptions.height = size->second;
    windowOptions.hidden = true;
    auto window = Desktop::Window::Open(windowOptions);
    if (!window) return 1;

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataDirectory = dataDir;
    runtimeOptions.assetRoots = {assets};
    runtimeOptions.headless = true;
    runtimeOptions.poseEveryModelNode = true;
    runtimeOptions.headlessFrameLength = kFrame;
    Engine::Runtime runtime(runtimeOptions);
    // On a high-density display the drawable can have more pixels than the window size asked for.
    // The game's screen, both renderers and the picture all use the drawable size, so they agree.
    const int w = window->drawableWidth(), h = window->drawableHeight();
    Engine::Screen::SetResolution(w, h);

    int status = 0;
    {
        // The renderers live in this inner block, so they free their GL objects while the window,
        // declared further out, still exists. Every way out of the block shuts the runtime down
        // before they go.
        Desktop::SceneRenderer scene;
        Desktop::UiRenderer ui;
        runtime.Startup();
        if (options.splash) {
            // Time counts from the start of the runtime here, not from a level. A shutdown or quit
            // request ends the wait early, and the picture is still taken, with the time actually
            // reached.
            while (!ShutdownRequested() && !runtime.quitRequested() &&
                   Engine::Time::timeAsDouble() < options.seconds)
                runtime.RunFrame();
            status = SavePicture(scene, ui, w, h, options.out, Engine::Time::timeAsDouble());
            runtime.Shutdown();
            return status;
        }
        int levelCount = 0;
        switch (Desktop::StartLevel(runtime, options.level, levelCount)) {
            case Desktop::LevelStart::InPlay:
                break;
            case Desktop::LevelStart::OutOfRange:
                // StartLevel has filled in the count by now: with 10 levels the message says 0 to
                // 9.
                std::cerr << "quillfen: --level must be from 0 to " << levelCount - 1 << "\n";
                runtime.Shutdown();
                return 2;
            case Desktop::LevelStart::NoLevel:
                std::cerr << "quillfen: no level came into play\n";
                runtime.Shutdown();
                return 1;
            case Desktop::LevelStart::Interrupted:
                runtime.Shutdown();
                return 1;
        }

        Quillfen::Game::Autopilot::Autopilot pilot;
        // Read once the level is in play, so loading does not use up the requested time: a level
        // that starts at 3.4 with 2 seconds asked for is pictured at about 5.4.
        const double start = Engine::Time::timeAsDouble();
        while (!ShutdownRequested() && !runtime.quitRequested() &&
               Engine::Time::timeAsDouble() - start < options.seconds) {
            // Looked up again each frame, because an end menu can appear at any point of the run;
            // from then on the pilot lets go instead of playing on.
            if (options.idle || runtime.FindObjectOfType<Quillfen::Game::UI::LevelEndMenu>() ||
                runtime.FindObjectOfType<Quillfen::Game::UI::SuccessMenu>())
                pilot.Release();
            else
                pilot.Step();
            runtime.RunFrame();
            // Follows each undrawn frame, so that confetti set off midway is already under way
            // when the one picture is drawn, rather than starting there.
            scene.Track();
        }
        // Opened only after the play time is over; the extra frame lets the game process the menu
        // before it is drawn.
        if (options.pause) {
            Quillfen::Game::UI::PauseMenu::Open();
            runtime.RunFrame();
            scene.Track();
        }
        status = SavePicture(scene, ui, w, h, options.out, Engine::Time::timeAsDouble() - start);
        runtime.Shutdown();
    }
    return status;
}

}  // namespace App
