// Polling the input of the current frame: the primary pointer as "the mouse", every pointer as a touch,
// and keys. Also the entry points for feeding events (the platform layer, scripts and the autopilot).
#pragma once

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    Vector2 pressPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Button 0 is the primary pointer (pointer id 0); other buttons are never pressed.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The primary pointer's last position (z = 0), also while it hovers.
    static Vector3 mousePosition();

    // Pointers held now or released in this frame, in the order they went down.
    static int touchCount();
    // Throws IndexOutOfRangeError for an index outside [0, touchCount()).
    static Touch GetTouch(int index);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // An event for the next frame.
    static void Post(const InputEvent& event);
    // A timed script; its frame 1 is the next frame.
    static void Play(const InputScript& script);
};

}  // namespace Engine

ENGINE_ENUM(Engine::TouchPhase, Began, Moved, Stationary, Ended, Canceled)
