// Building timed input scripts.
#include "engine/input/InputScript.h"

#include <algorithm>

namespace Engine {

InputScript& InputScript::At(int frame) {
    // A script has no frame before 1, so At(0), or a negative Wait that steps back past the start,
    // leaves the cursor at 1.
    _cursor = std::max(frame, 1);
    return *this;
}

InputScript& InputScript::Wait(int frames) {
    return At(_cursor + frames);
}

InputScript& InputScript::Add(const InputEvent& event) {
    _entries.push_back({_cursor, event});
    return *this;
}

InputScript& InputScript::PointerDown(int pointerId, Vector2 position) {
    return Add(InputEvent::PointerDown(pointerId, position));
}
InputScript& InputScript::PointerMove(int pointerId, Vector2 position) {
    return Add(InputEvent::PointerMove(pointerId, position));
}
InputScript& InputScript::PointerUp(int pointerId, Vector2 position) {
    return Add(InputEvent::PointerUp(pointerId, position));
}
InputScript& InputScript::KeyDown(KeyCode key) {
    return Add(InputEvent::KeyDown(key));
}
InputScript& InputScript::KeyUp(KeyCode key) {
    return Add(InputEvent::KeyUp(key));
}

InputScript& InputScript::Tap(int pointerId, Vector2 position) {
    PointerDown(pointerId, position);
    Wait(1);
    return PointerUp(pointerId, position);
}

// With the cursor at frame 1 and 10 moves from (540, 300) to (700, 300), the down lands in frame
// 1, the moves in frames 2 to 11 in steps of 16 pixels, and the up in frame 12. With `moves` at
// zero or below the loop is skipped, and a release follows in the frame after the down.
InputScript& InputScript::Drag(int pointerId, Vector2 from, Vector2 to, int moves, bool release) {
    PointerDown(pointerId, from);
    for (int i = 1; i <= moves; ++i) {
        Wait(1);
        PointerMove(pointerId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    }
    if (release) {
        Wait(1);
        PointerUp(pointerId, to);
    }
    return *this;
}

InputScript& InputScript::Press(KeyCode key, int frames) {
    KeyDown(key);
    Wait(std::max(frames, 1));
    return KeyUp(key);
}

int InputScript::lastFrame() const {
    int last = 0;
    // At can move the cursor back, so the entry added last need not be the latest and all are
    // compared.
    for (const auto& entry : _entries) last = std::max(last, entry.frame);
    return last;
}

}  // namespace Engine
