// One input event of the platform or of a script: a pointer going down, moving or up, or a key going down or
// up. Positions are screen pixels with the origin at the bottom-left corner, +y up.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace Engine {

enum class InputEventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

struct InputEvent {
    InputEventKind kind = InputEventKind::PointerMove;
    int pointerId = 0;  // 0 is the primary pointer: the mouse on desktop, the first finger on phones
    Vector2 position{0, 0};
    KeyCode key = KeyCode::None;

    static InputEvent PointerDown(int id, Vector2 position) {
        return {InputEventKind::PointerDown, id, position};
    }
    static InputEvent PointerMove(int id, Vector2 position) {
        return {InputEventKind::PointerMove, id, position};
    }
    static InputEvent PointerUp(int id, Vector2 position) {
        return {InputEventKind::PointerUp, id, position};
    }
    static InputEvent KeyDown(KeyCode key) { return {InputEventKind::KeyDown, 0, {0, 0}, key}; }
    static InputEvent KeyUp(KeyCode key) { return {InputEventKind::KeyUp, 0, {0, 0}, key}; }

    bool IsPointer() const {
        return kind == InputEventKind::PointerDown || kind == InputEventKind::PointerMove ||
               kind == InputEventKind::PointerUp;
    }
};

}  // namespace Engine

ENGINE_ENUM(Engine::InputEventKind, PointerDown, PointerMove, PointerUp, KeyDown, KeyUp)
