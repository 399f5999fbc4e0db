#include "app/desktop/SdlPlatform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/DataDirectory.h"
#include "app/desktop/AudioDevice.h"
#include "engine/services/Log.h"

namespace App::Desktop {
namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point& ClockStart() {
    static const Clock::time_point start = Clock::now();
    return start;
}

std::atomic<bool> s_displayLost{false};

// Xlib's own handlers of a broken connection to the X server end the process on the spot. These return
// instead: the Xlib call that found the break returns, and so do later ones, without waiting on the server.
int OnDisplayError(Display*) {
    s_displayLost = true;
    return 0;
}
void OnDisplayLost(Display*, void*) {
    s_displayLost = true;
}

// A lost X server ends the run as a closed window does, so that the level in play is reported and the
// stores close, instead of Xlib ending the process on the spot.
void WatchDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(OnDisplayError);
    XSetIOErrorExitHandler(info.info.x11.display, OnDisplayLost, nullptr);
}

}  // namespace

float SdlSurface::dotsPerInch() const {
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(_window->handle());
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
    return diagonal;
}

std::unique_ptr<SdlSurface> SdlPlatform::OpenSdlSurface(const Engine::Platform::SurfaceOptions& options) {
    auto window = Window::Open(options);
    if (!window) return nullptr;
    WatchDisplay(window->handle());
    FollowSize(window->handle());
    return std::make_unique<SdlSurface>(std::move(window));
}

void SdlPlatform::FollowSize(SDL_Window* window) {
    if (!window) return;
    int w = 0, h = 0, points = 0, unused = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    SDL_GetWindowSize(window, &points, &unused);
    _input.SetWindowSize(w, h, points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f);
}

bool SdlPlatform::DisplayLost() const {
    return s_displayLost;
}

bool SdlPlatform::PollEvent(Engine::Platform::Event& event) {
    // Once lost, the display gives one Quit and no more events: SDL would only wait on a dead connection.
    if (s_displayLost) {
        if (_quitForLostDisplay) return false;
        _quitForLostDisplay = true;
        Engine::Log::Warning(
            "SdlPlatform: the connection to the display was lost; the game stops as if its "
            "window were closed.");
        event = {Engine::Platform::EventKind::Quit, {}};
        return true;
    }
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        // A resize changes how the positions of the events after it convert, wherever they go.
        if (sdl.type == SDL_WINDOWEVENT && sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            FollowSize(SDL_GetWindowFromID(sdl.window.windowID));
        // The filter sees every event; quitting and the window's own events reach the game in any case.
        const bool taken = _filter && _filter(sdl) && sdl.type != SDL_QUIT && sdl.type != SDL_WINDOWEVENT;
        if (!taken && Translate(sdl, event)) return true;
    }
    return false;
}

bool SdlPlatform::Translate(const SDL_Event& sdl, Engine::Platform::Event& event) {
    using Engine::Platform::EventKind;
    if (sdl.type == SDL_QUIT) {
        event = {EventKind::Quit, {}};
        return true;
    }
    if (sdl.type == SDL_WINDOWEVENT) {
        switch (sdl.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                event = {EventKind::Resized, {}};
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                event = {EventKind::FocusGained, {}};
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                event = {EventKind::FocusLost, {}};
                return true;
            default:
                return false;
        }
    }
    auto input = _input.Translate(sdl);
    if (!input) return false;
    event = {EventKind::Input, *input};
    return true;
}

double SdlPlatform::Now() const {
    return std::chrono::duration<double>(Clock::now() - ClockStart()).count();
}

void SdlPlatform::SleepUntil(double seconds) {
    std::this_thread::sleep_until(
        ClockStart() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

std::filesystem::path SdlPlatform::DefaultDataFolder() const {
    return ResolveDataDirectory("");
}

std::unique_ptr<Engine::AudioOutput> SdlPlatform::OpenAudio() {
    return AudioDevice::Open();
}

}  // namespace App::Desktop
