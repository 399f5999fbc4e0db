// Maps SDL mouse, touch and key events onto the engine's input events.
#include "app/desktop/DesktopInput.h"

#include <SDL.h>

namespace App::Desktop {

// Letters, digits and function keys are mapped by their distance from the first of their run, so
// the engine's codes must be consecutive and in the same order as SDL's. SDLK_c lies 2 after
// SDLK_a and gives K::A + 2. Keys without a match give None, which Translate drops.
Engine::KeyCode MapKey(int key) {
    using K = Engine::KeyCode;
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<K>(static_cast<int>(K::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<K>(static_cast<int>(K::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<K>(static_cast<int>(K::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_UP:
            return K::UpArrow;
        case SDLK_DOWN:
            return K::DownArrow;
        case SDLK_LEFT:
            return K::LeftArrow;
        case SDLK_RIGHT:
            return K::RightArrow;
        case SDLK_SPACE:
            return K::Space;
        case SDLK_RETURN:
            return K::Return;
        case SDLK_ESCAPE:
            return K::Escape;
        case SDLK_BACKSPACE:
            return K::Backspace;
        case SDLK_TAB:
            return K::Tab;
        case SDLK_DELETE:
            return K::Delete;
        case SDLK_LSHIFT:
            return K::LeftShift;
        case SDLK_RSHIFT:
            return K::RightShift;
        case SDLK_LCTRL:
            return K::LeftControl;
        case SDLK_RCTRL:
            return K::RightControl;
        case SDLK_LALT:
            return K::LeftAlt;
        case SDLK_RALT:
            return K::RightAlt;
        default:
            return K::None;
    }
}

// Translate uses these values until the next call, so they have to be renewed when the window's
// size or scale changes, or positions land in the wrong place.
void DesktopInput::SetWindowSize(int drawableWidth, int drawableHeight, float pixelScale) {
    _width = drawableWidth;
    _height = drawableHeight;
    _scale = pixelScale;
}

std::optional<Engine::InputEvent> DesktopInput::Translate(const SDL_Event& e) const {
    using Engine::InputEvent;
    // SDL gives the mouse in window units from the top-left. With a scale of 2 and a drawable
    // height of 1920, (50, 100) becomes (100, 1720).
    auto mouse = [&](int x, int y) {
        return Engine::Vector2(static_cast<float>(x) * _scale,
                               static_cast<float>(_height) - static_cast<float>(y) * _scale);
    };
    // Touch positions arrive as fractions of the window, so they are multiplied by the drawable
    // size and need no pixel scale. On 1000x2000, (0.25, 0.25) becomes (250, 1500).
    auto finger = [&](float x, float y) {
        return Engine::Vector2(x * static_cast<float>(_width), (1 - y) * static_cast<float>(_height));
    };
    // Fingers get ids from 1 so that they never collide with the mouse's pointer 0.
    auto fingerId = [](SDL_FingerID id) { return static_cast<int>(id % 1000000) + 1; };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event. Those are dropped, since the finger
            // events below already deliver the touch and it would otherwise count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            return InputEvent::PointerDown(0, mouse(e.button.x, e.button.y));
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            return InputEvent::PointerUp(0, mouse(e.button.x, e.button.y));
        case SDL_MOUSEMOTION:
            // No button is checked here, so pointer 0 also moves while nothing is pressed.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::PointerMove(0, mouse(e.motion.x, e.motion.y));
        case SDL_FINGERDOWN:
            // Down, move and up derive the pointer id from the same SDL finger id, so the three
            // match up for one finger.
            return InputEvent::PointerDown(fingerId(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
        case SDL_FINGERMOTION:
            return InputEvent::PointerMove(fingerId(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
        case SDL_FINGERUP:
            return InputEvent::PointerUp(fingerId(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends repeated key-down events; only the first passes, so the engine sees
            // one KeyDown per press.
            if (e.key.repeat) return std::nullopt;
            const Engine::KeyCode key = MapKey(e.key.keysym.sym);
            if (key == Engine::KeyCode::None) return std::nullopt;
            return e.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key);
        }
        default:
            return std::nullopt;
    }
}

}  // namespace App::Desktop
