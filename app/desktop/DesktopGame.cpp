// The windowed main loop: SDL events feed the engine's input queue, the runtime runs one frame on its
// measured clock, then the scene and the UI are drawn and the buffers swapped.
#include "app/desktop/DesktopGame.h"

#include <SDL.h>

#include <charconv>
#include <stdexcept>

#include "app/ShutdownSignal.h"
#include "app/desktop/DesktopInput.h"
#include "app/desktop/FrameCapture.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "engine/input/Screen.h"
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

int RunDesktop(const DesktopRunOptions& options) {
    auto window = Window::Open(options.window);
    if (!window) return 1;

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataDirectory = options.dataDirectory;
    runtimeOptions.assetRoots = {options.assetRoot};
    runtimeOptions.headless = false;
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
        runtime.Startup();
        bool running = true;
        while (running) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) running = false;
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    syncSize();
                input.Feed(event);
            }
            if (!running || App::ShutdownRequested() || runtime.quitRequested()) break;
            runtime.RunFrame();
            const int w = window->drawableWidth(), h = window->drawableHeight();
            scene.Render(w, h);
            ui.Render(w, h);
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
            if (last) running = false;
        }
        Engine::Log::Info("Ran {} frames in the window", runtime.clock().frameCount);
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
