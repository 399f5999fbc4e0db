// The platform contract on SDL2 for desktops: a window with a GL 3.3 core context, SDL's event queue turned
// into the engine's events (the mouse as pointer 0, fingers from 1, keys by engine key code, a lost X
// server as Quit), the steady clock, and the data folder of the desktop conventions.
#pragma once

#include <functional>
#include <memory>

#include "app/desktop/DesktopInput.h"
#include "app/desktop/Window.h"
#include "engine/platform/Platform.h"

namespace App::Desktop {

class SdlSurface final : public Engine::Platform::Surface {
public:
    explicit SdlSurface(std::unique_ptr<Window> window) : _window(std::move(window)) {}

    int pixelWidth() const override { return _window->drawableWidth(); }
    int pixelHeight() const override { return _window->drawableHeight(); }
    float pixelScale() const override { return _window->pixelScale(); }
    float dotsPerInch() const override;
    void Present() override { _window->Swap(); }
    // The SDL window, for desktop tools that need it (the developer overlay).
    Window& window() const { return *_window; }

private:
    std::unique_ptr<Window> _window;
};

class SdlPlatform final : public Engine::Platform::Platform {
public:
    // Offered every SDL event before the game (the developer overlay); true keeps it from the game.
    using RawEventFilter = std::function<bool(const SDL_Event&)>;

    bool DisplayAvailable() override { return Window::DisplayAvailable(); }
    std::unique_ptr<Engine::Platform::Surface> OpenSurface(
        const Engine::Platform::SurfaceOptions& options) override {
        return OpenSdlSurface(options);
    }
    // As OpenSurface, keeping the SDL type for desktop tools. Pointer positions are converted for it.
    std::unique_ptr<SdlSurface> OpenSdlSurface(const Engine::Platform::SurfaceOptions& options);
    bool PollEvent(Engine::Platform::Event& event) override;
    double Now() const override;
    void SleepUntil(double seconds) override;
    std::filesystem::path DefaultDataFolder() const override;
    // SDL2_mixer on the default audio device.
    std::unique_ptr<Engine::AudioOutput> OpenAudio() override;

    void SetRawEventFilter(RawEventFilter filter) { _filter = std::move(filter); }

    // True once the connection to the X server broke. The poll then gives one Quit; the window must not
    // be destroyed, as SDL would wait forever for the server to confirm it.
    bool DisplayLost() const;

private:
    // The engine event for an SDL event; false for events the game does not read.
    bool Translate(const SDL_Event& sdl, Engine::Platform::Event& event);
    void FollowSize(SDL_Window* window);

    DesktopInput _input;
    RawEventFilter _filter;
    bool _quitForLostDisplay = false;
};

}  // namespace App::Desktop
