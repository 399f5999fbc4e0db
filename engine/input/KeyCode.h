// Keyboard keys the game and the desktop platform layer name; the platform maps its key codes onto these.
#pragma once

#include "engine/core/Text.h"

namespace Engine {

// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count  // number of keys; not a key
};
// clang-format on

inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Count);

}  // namespace Engine

ENGINE_ENUM(Engine::KeyCode, None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y,
            Z, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, UpArrow,
            DownArrow, LeftArrow, RightArrow, Space, Return, Escape, Backspace, Tab, Delete, LeftShift,
            RightShift, LeftControl, RightControl, LeftAlt, RightAlt, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
            F11, F12)
