// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its drawable size and buffer swap.
// The SDL platform presents it as the game's surface.
#pragma once

#include <memory>

#include "engine/platform/Platform.h"

struct SDL_Window;

namespace App::Desktop {

using WindowOptions = Engine::Platform::SurfaceOptions;

class Window {
public:
    // Whether SDL's video part can start here (a display is reachable). Leaves SDL video shut down on
    // failure.
    static bool DisplayAvailable();
    // Opens the window and its GL context; null (with the reason logged) when either fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of the GL drawable in pixels (larger than the window on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawable pixels per window point, for converting mouse positions.
    float pixelScale() const;
    void Swap();
    SDL_Window* handle() const { return _window; }

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
};

}  // namespace App::Desktop
