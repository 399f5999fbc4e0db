// The windowed main loop: the SDL platform's events feed the engine's input queue, the runtime runs one
// frame on its measured clock, then the scene and the UI are drawn and the frame presented.
#include "app/desktop/DesktopGame.h"

#include <charconv>
#include <memory>
#include <stdexcept>

#include "app/ShutdownSignal.h"
#include "app/desktop/DevOverlay.h"
#include "app/desktop/FrameCapture.h"
#include "app/desktop/FrameTimings.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SdlPlatform.h"
#include "app/desktop/UiRenderer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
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

// Milliseconds on the platform's clock since `start` seconds.
float MillisecondsSince(const Engine::Platform::Platform& platform, double start) {
    return static_cast<float>((platform.Now() - start) * 1000);
}

// The frame loop, talking to the platform through its contract only: events in, one runtime frame, the
// scene, the UI and the overlay drawn, the frame presented, then paced to the game's target rate.
int RunFrames(Engine::Platform::Platform& platform, Engine::Platform::Surface& surface,
              Engine::Runtime& runtime, DevOverlay* overlay, const DesktopRunOptions& options) {
    auto syncSize = [&] { Engine::Screen::SetResolution(surface.pixelWidth(), surface.pixelHeight()); };
    syncSize();
    int status = 0;
    SceneRenderer scene;
    UiRenderer ui;
    FrameTimings timings;
    // The overlay shows the runtime's phases; measuring them costs a clock read per phase.
    Engine::FramePhaseTimes phases;
    if (overlay) runtime.SetPhaseTiming(&phases);
    // The scene and the UI are drawn in the frame's render phase, before its deferred destructions.
    FrameSample sample;
    int w = 0, h = 0;
    runtime.SetRenderHook([&] {
        w = surface.pixelWidth();
        h = surface.pixelHeight();
        double mark = platform.Now();
        scene.Render(w, h);
        sample.sceneMs = MillisecondsSince(platform, mark);
        mark = platform.Now();
        ui.Render(w, h);
        sample.uiMs = MillisecondsSince(platform, mark);
    });
    runtime.Startup();
    const char* reason = "the game quit";
    double frameStart = platform.Now();
    Engine::FramePacer pacer;
    bool running = true;
    while (running) {
        DesktopFrame frame{runtime, overlay, surface.pixelWidth(), surface.pixelHeight()};
        if (options.beforeFrame) options.beforeFrame(frame);
        Engine::Platform::Event event;
        while (platform.PollEvent(event)) {
            switch (event.kind) {
                case Engine::Platform::EventKind::Quit:
                    running = false;
                    reason = "the window was closed";
                    break;
                case Engine::Platform::EventKind::Resized:
                    syncSize();
                    break;
                case Engine::Platform::EventKind::Input:
                    Engine::Input::Post(event.input);
                    break;
                // The game keeps running without focus, as a desktop window should.
                case Engine::Platform::EventKind::FocusGained:
                case Engine::Platform::EventKind::FocusLost:
                    break;
            }
        }
        if (App::ShutdownRequested()) reason = "a signal asked to stop";
        if (!running || App::ShutdownRequested() || runtime.quitRequested()) break;

        sample = {};
        const double mark = platform.Now();
        runtime.RunFrame();
        sample.runtimeMs = MillisecondsSince(platform, mark) - sample.sceneMs - sample.uiMs;
        sample.phases = phases;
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
        surface.Present();
        const double now = platform.Now();
        sample.frameMs = static_cast<float>((now - frameStart) * 1000);
        frameStart = now;
        timings.Add(sample);
        // On the real clock, frames keep to the game's target rate where the present does not wait for the
        // display (a virtual X server, vsync off), instead of spinning a core.
        if (!options.frameLength)
            platform.SleepUntil(pacer.NextFrameAt(now, Engine::Application::targetFrameRate()));
        if (last) {
            running = false;
            reason = "its time was up";
        }
    }
    // Shutting down runs the quit hooks: the level in play is reported unfinished, the stores close.
    Engine::Log::Info("Stopping after {} frames in the window: {}", runtime.clock().frameCount, reason);
    runtime.SetPhaseTiming(nullptr);
    runtime.SetRenderHook({});
    runtime.Shutdown();
    return status;
}

}  // namespace

int RunDesktop(const DesktopRunOptions& options) {
    SdlPlatform platform;
    auto surface = platform.OpenSdlSurface(options.window);
    if (!surface) return 1;

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataDirectory = options.dataDirectory;
    runtimeOptions.assetRoots = {options.assetRoot};
    runtimeOptions.headless = options.frameLength.has_value();
    runtimeOptions.poseEveryModelNode = true;
    if (options.frameLength) runtimeOptions.headlessFrameLength = *options.frameLength;
    if (options.buildKind) runtimeOptions.buildKind = *options.buildKind;
    Engine::Runtime runtime(runtimeOptions);
    if (options.audio) runtime.Get<Engine::AudioSystem>().SetOutput(platform.OpenAudio());

    // After the runtime exists, so that the build kind is the runtime's. It sees SDL's events first.
    std::unique_ptr<DevOverlay> overlay = DevOverlay::Create(surface->window());
    if (overlay) platform.SetRawEventFilter([&](const SDL_Event& event) { return overlay->Handle(event); });
    const int status = RunFrames(platform, *surface, runtime, overlay.get(), options);
    platform.SetRawEventFilter(nullptr);
    if (platform.DisplayLost()) {
        // The run has ended and stored everything. SDL would wait forever for the dead X server to confirm
        // the window's destruction, so the overlay and the window are left to the end of the process.
        static_cast<void>(overlay.release());
        static_cast<void>(surface.release());
        return 1;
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
    options.audio = true;
    return RunDesktop(options);
}

}  // namespace App::Desktop
