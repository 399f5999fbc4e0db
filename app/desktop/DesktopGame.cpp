// The windowed main loop: SDL events feed the engine's input queue, the runtime runs one frame on its
// measured clock, then the scene and the UI are drawn and the buffers swapped.
#include "app/desktop/DesktopGame.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "app/ShutdownSignal.h"
#include "app/desktop/DesktopInput.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/FrameCapture.h"
#include "app/desktop/FrameTimings.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "engine/input/Screen.h"
#include "engine/platform/FramePacer.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace App::Desktop {

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto a = std::from_chars(begin, begin + x, w);
    auto b = std::from_chars(begin + x + 1, end, h);
    if (a.ec != std::errc() || a.ptr != begin + x || b.ec != std::errc() || b.ptr != end) return std::nullopt;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

namespace {

float MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SleepUntil(std::chrono::steady_clock::time_point start, double seconds) {
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(seconds)));
}

}  // namespace

int RunDesktop(const DesktopRunOptions& options) {
    auto window = Window::Open(options.window);
    if (!window) return 1;

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataDirectory = options.dataDirectory;
    runtimeOptions.assetRoots = {options.assetRoot};
    runtimeOptions.headless = options.frameLength.has_value();
    if (options.frameLength) runtimeOptions.headlessFrameLength = *options.frameLength;
    if (options.buildKind) runtimeOptions.buildKind = *options.buildKind;
    Engine::Runtime runtime(runtimeOptions);

    DesktopInput input;
    auto syncSize = [&] {
        const int w = window->drawableWidth(), h = window->drawableHeight();
        Engine::Screen::SetResolution(w, h);
        input.SetWindowSize(w, h, window->pixelScale());
    };
    syncSize();

    int status = 0;
    {
        SceneRenderer scene;
        UiRenderer ui;
        // After the runtime exists, so that the build kind is the runtime's.
        std::unique_ptr<DevOverlay> overlay = DevOverlay::Create(*window);
        FrameTimings timings;
        // The overlay shows the runtime's phases; measuring them costs a clock read per phase.
        Engine::FramePhaseTimes phases;
        if (overlay) runtime.SetPhaseTiming(&phases);
        runtime.Startup();
        const char* reason = "the game quit";
        auto frameStart = std::chrono::steady_clock::now();
        const auto clockStart = frameStart;
        Engine::FramePacer pacer;
        bool running = true;
        while (running) {
            DesktopFrame frame{runtime, overlay.get(), window->drawableWidth(), window->drawableHeight()};
            if (options.beforeFrame) options.beforeFrame(frame);
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) {
                    running = false;
                    reason = "the window was closed";
                }
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    syncSize();
                if (overlay && overlay->Handle(event)) continue;
                input.Feed(event);
            }
            if (App::ShutdownRequested()) reason = "a signal asked to stop";
            if (!running || App::ShutdownRequested() || runtime.quitRequested()) break;

            FrameSample sample;
            auto mark = std::chrono::steady_clock::now();
            runtime.RunFrame();
            sample.runtimeMs = MillisecondsSince(mark);
            sample.phases = phases;
            const int w = window->drawableWidth(), h = window->drawableHeight();
            mark = std::chrono::steady_clock::now();
            scene.Render(w, h);
            sample.sceneMs = MillisecondsSince(mark);
            mark = std::chrono::steady_clock::now();
            ui.Render(w, h);
            sample.uiMs = MillisecondsSince(mark);
            if (overlay) overlay->Draw(runtime, timings);

            frame.width = w;
            frame.height = h;
            if (options.afterDraw) options.afterDraw(frame);
            const bool last = options.seconds && runtime.clock().realTime >= *options.seconds;
            if (last && options.screenshot) {
                if (SavePng(CaptureFrame(w, h), *options.screenshot)) {
                    Engine::Log::Info("Saved a {}x{} screenshot to {}", w, h, options.screenshot->string());
                } else {
                    Engine::Log::Error("Cannot write {}", options.screenshot->string());
                    status = 1;
                }
            }
            window->Swap();
            const auto now = std::chrono::steady_clock::now();
            sample.frameMs = std::chrono::duration<float, std::milli>(now - frameStart).count();
            frameStart = now;
            timings.Add(sample);
            // On the real clock, frames keep to the game's target rate where the present does not wait for
            // the display (a virtual X server, vsync off), instead of spinning a core.
            if (!options.frameLength) {
                const double next =
                    pacer.NextFrameAt(SecondsSince(clockStart), Engine::Application::targetFrameRate());
                SleepUntil(clockStart, next);
            }
            if (last) {
                running = false;
                reason = "its time was up";
            }
        }
        // Shutting down runs the quit hooks: the level in play is reported unfinished, the stores close.
        Engine::Log::Info("Stopping after {} frames in the window: {}", runtime.clock().frameCount, reason);
        runtime.SetPhaseTiming(nullptr);
        runtime.Shutdown();
    }
    return status;
}

int RunDesktopPlay(const std::filesystem::path& dataDir, const std::filesystem::path& assets,
                   const std::string& windowSize, bool fullscreen) {
    auto size = ParseWindowSize(windowSize);
    if (!size) throw std::invalid_argument("--window must look like 540x960, not '" + windowSize + "'");
    DesktopRunOptions options;
    options.dataDirectory = dataDir;
    options.assetRoot = assets;
    options.window.width = size->first;
    options.window.height = size->second;
    options.window.fullscreen = fullscreen;
    return RunDesktop(options);
}

}  // namespace App::Desktop
