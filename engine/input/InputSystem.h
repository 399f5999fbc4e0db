// The input state of the frame and the queue of events waiting for their frame. The platform layer posts
// its events here, scripts queue theirs at chosen frames; in frame step 3 the due events are applied in
// order, so that polling (Input) and pointer dispatch (EventSystem) see the same frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Subsystem.h"

namespace Engine {

struct PointerState {
    int id = 0;
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 delta{0, 0};  // movement during this frame
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class InputSystem final : public Subsystem {
public:
    InputSystem();

    // An event for the next frame (the platform layer's events, or "next frame" in a script).
    void Post(const InputEvent& event);
    // An event for the frame with this number (Time::frameCount()); frames already past count as the next.
    void Queue(std::uint64_t frame, const InputEvent& event);
    // Every event of the script, frame 1 being the next frame.
    void Play(const InputScript& script);
    size_t pendingCount() const { return _pending.size(); }
    void ClearPending() { _pending.clear(); }

    // The events applied in this frame, in order (the event system dispatches them).
    const std::vector<InputEvent>& frameEvents() const { return _frameEvents; }
    // Pointers held now or released in this frame, in the order they went down.
    const std::vector<PointerState>& pointers() const { return _pointers; }
    const PointerState* FindPointer(int id) const;
    // The last position of the primary pointer, also while it hovers without being pressed.
    Vector2 primaryPosition() const { return _primaryPosition; }

    bool GetKey(KeyCode key) const { return Index(key) >= 0 && _keyHeld[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return Index(key) >= 0 && _keyDown[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return Index(key) >= 0 && _keyUp[Index(key)]; }
    bool anyKey() const;
    bool anyKeyDown() const;

    void DispatchInput() override;

private:
    struct Pending {
        std::uint64_t frame;
        InputEvent event;
    };
    static int Index(KeyCode key) {
        int index = static_cast<int>(key);
        return index > 0 && index < KeyCodeCount ? index : -1;
    }
    std::uint64_t NextFrame() const;
    void BeginFrameState();
    bool Apply(const InputEvent& event);
    PointerState* Pointer(int id);

    std::vector<Pending> _pending;  // sorted by frame, insertion order kept within a frame
    std::vector<InputEvent> _frameEvents;
    std::vector<PointerState> _pointers;
    Vector2 _primaryPosition{0, 0};
    std::array<bool, KeyCodeCount> _keyHeld{};
    std::array<bool, KeyCodeCount> _keyDown{};
    std::array<bool, KeyCodeCount> _keyUp{};
};

}  // namespace Engine
