// Opens the SDL2 window with a GL 3.3 core context; libepoxy resolves the GL functions on first use.
#include "app/desktop/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string_view>

#include "engine/services/Log.h"

namespace App::Desktop {

// On success SDL video stays started, and a second call does not start it again because
// SDL_WasInit already reports it. A caller may therefore probe first and then call Open, and the
// single quit in the destructor still balances the count.
bool Window::DisplayAvailable() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL falls back to drivers that show nothing when no screen is reachable; those are no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    // A string_view must not be built from a null pointer, so a missing driver becomes the empty
    // name that is rejected below.
    const std::string_view name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (!DisplayAvailable()) {
        Engine::Log::Error("Cannot start video: {}", SDL_GetError());
        return nullptr;
    }
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!options.hidden && !options.fullscreen) flags |= SDL_WINDOW_RESIZABLE;
    // Owned from here on, so each early return below runs the destructor, which releases what
    // exists so far and shuts video down.
    std::unique_ptr<Window> window(new Window());
    window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!window->_window) {
        Engine::Log::Error("Cannot open the window: {}", SDL_GetError());
        return nullptr;
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        Engine::Log::Error("Cannot create an OpenGL 3.3 core context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
    // The interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent. A
    // hidden window swaps without waiting for the vertical retrace.
    SDL_GL_SetSwapInterval(options.hidden ? 0 : 1);
    Engine::Log::Info("OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return window;
}

// The context goes before its window, and video last. Either pointer is null when Open gave up
// halfway.
Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

// A drawable 2560 pixels wide in a window of 1280 points gives 2.0; a width of 0 gives 1.0 instead
// of a division by zero.
float Window::pixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace App::Desktop
