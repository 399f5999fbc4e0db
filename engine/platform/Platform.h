// What a platform gives the game: a drawing surface with its size and density and a current GL context,
// the event pump (pointers, touches, keys, quit, focus, resize), presenting a frame, a steady clock and
// sleeping, the data folder, and the audio output. The desktop implements it on SDL2; a phone build is a
// second implementation of this contract, not a change to the loop or the renderer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/input/InputEvent.h"

namespace Engine::Platform {

struct SurfaceOptions {
    int width = 540;  // points; phones ignore the size and fill the screen
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // drawn off screen (screenshots, benchmarks)
    std::string title = "Quillfen";
};

// A window or a phone's screen, with a GL context current on the calling thread while it exists.
class Surface {
public:
    virtual ~Surface() = default;
    // The drawable size in pixels (larger than the window's points on high-density screens).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Drawable pixels per window point, and the screen's dots per inch (0 when unknown).
    virtual float pixelScale() const = 0;
    virtual float dotsPerInch() const = 0;
    // Shows the frame drawn. Waits for the display's refresh only where vertical sync is on.
    virtual void Present() = 0;
};

enum class EventKind { Input, Quit, FocusGained, FocusLost, Resized };

struct Event {
    EventKind kind = EventKind::Input;
    InputEvent input;  // for Input: in the surface's pixels, origin at the bottom-left
};

class Platform {
public:
    virtual ~Platform() = default;
    // Whether a surface can be opened here (a display is reachable).
    virtual bool DisplayAvailable() = 0;
    // Opens the surface and its GL context; null (with the reason logged) when either fails.
    virtual std::unique_ptr<Surface> OpenSurface(const SurfaceOptions& options) = 0;
    // Takes the next pending event; false when there is none.
    virtual bool PollEvent(Event& event) = 0;
    // Seconds on a steady clock, and sleeping until a moment of it.
    virtual double Now() const = 0;
    virtual void SleepUntil(double seconds) = 0;
    // Where saves, preferences and logs go unless the player names a folder.
    virtual std::filesystem::path DefaultDataFolder() const = 0;
    // The sound device; null (after one warning) when there is none, and the game then plays silently.
    virtual std::unique_ptr<AudioOutput> OpenAudio() = 0;
};

}  // namespace Engine::Platform
