// Turns SDL events into the engine's input events: the mouse as pointer 0, fingers as pointers 1 and up,
// keys by their engine key code. Positions become screen pixels with the origin at the bottom-left.
#pragma once

#include <optional>

#include "engine/input/InputEvent.h"

union SDL_Event;

namespace App::Desktop {

// The engine key for an SDL key code; KeyCode::None for keys the game does not name.
Engine::KeyCode MapKey(int sdlKey);

class DesktopInput {
public:
    // drawableHeight and pixelScale describe the window at the time of the event.
    void SetWindowSize(int drawableWidth, int drawableHeight, float pixelScale);
    // The engine event for an SDL event, if it is one the game reads.
    std::optional<Engine::InputEvent> Translate(const SDL_Event& event) const;

private:
    int _width = 1, _height = 1;
    float _scale = 1;
};

}  // namespace App::Desktop
