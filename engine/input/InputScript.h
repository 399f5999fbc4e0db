// A timed list of input events that drives a headless run the way a person would: pointers go down, move
// and go up, keys are pressed and released, each at a chosen frame. Frames count from when the script is
// played: frame 1 is the next frame to run.
//
//   Engine::InputScript script;
//   script.At(1).PointerDown(0, {540, 300}).Drag(0, {540, 300}, {700, 300}, 10).Press(KeyCode::Space, 3);
//   Engine::Input::Play(script);
#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

namespace Engine {

class InputScript {
public:
    struct Entry {
        int frame;  // 1 = the next frame after Play
        InputEvent event;
    };

    // Moves the cursor: later events are placed at this frame (at least 1).
    InputScript& At(int frame);
    // Moves the cursor forward by a number of frames.
    InputScript& Wait(int frames);
    int cursor() const { return _cursor; }

    InputScript& PointerDown(int pointerId, Vector2 position);
    InputScript& PointerMove(int pointerId, Vector2 position);
    InputScript& PointerUp(int pointerId, Vector2 position);
    InputScript& KeyDown(KeyCode key);
    InputScript& KeyUp(KeyCode key);
    InputScript& Add(const InputEvent& event);

    // Down at the cursor and up in the next frame; the cursor ends on the frame of the up.
    InputScript& Tap(int pointerId, Vector2 position);
    // Down at the cursor, then `moves` evenly spaced moves (one a frame) ending at `to`, then, when
    // `release`, up at `to` in the frame after the last move. The cursor ends on the last event's frame.
    InputScript& Drag(int pointerId, Vector2 from, Vector2 to, int moves, bool release = true);
    // Key down at the cursor and up `frames` frames later (at least one); the cursor ends on the up.
    InputScript& Press(KeyCode key, int frames = 1);

    const std::vector<Entry>& entries() const { return _entries; }
    // The frame of the last event, 0 for an empty script.
    int lastFrame() const;

private:
    std::vector<Entry> _entries;
    int _cursor = 1;
};

}  // namespace Engine
