// Applying the due input events at the start of each frame's input step.
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace Engine {

ENGINE_REGISTER_SUBSYSTEM(InputSystem, SubsystemRank::InputSystem)

InputSystem::InputSystem() {
    _pending.reserve(64);
    _frameEvents.reserve(16);
    _pointers.reserve(10);
}

std::uint64_t InputSystem::NextFrame() const {
    // The frame now running may already have taken its due events, so the next one is the earliest
    // that can still be promised.
    return Runtime::Current().clock().frameCount + 1;
}

void InputSystem::Post(const InputEvent& event) {
    Queue(NextFrame(), event);
}

void InputSystem::Queue(std::uint64_t frame, const InputEvent& event) {
    frame = std::max(frame, NextFrame());
    // upper_bound finds the place behind entries of the same frame: with frames 3, 5, 5, 8
    // waiting, a new 5 goes in just before the 8. A down posted before its up is therefore also
    // applied before it.
    auto at = std::upper_bound(_pending.begin(), _pending.end(), frame,
                               [](std::uint64_t f, const Pending& p) { return f < p.frame; });
    _pending.insert(at, Pending{frame, event});
}

void InputSystem::Play(const InputScript& script) {
    const std::uint64_t now = Runtime::Current().clock().frameCount;
    // Entries join whatever is already waiting. With frameCount at 100, an entry for frame 1 is
    // due in frame 101.
    for (const auto& entry : script.entries())
        Queue(now + static_cast<std::uint64_t>(entry.frame), entry.event);
}

// The result points into _pointers, which drops released entries and may reallocate on a new
// press, so it must not be kept past the next DispatchInput.
const PointerState* InputSystem::FindPointer(int id) const {
    for (const auto& pointer : _pointers)
        if (pointer.id == id) return &pointer;
    return nullptr;
}

PointerState* InputSystem::Pointer(int id) {
    for (auto& pointer : _pointers)
        if (pointer.id == id) return &pointer;
    return nullptr;
}

bool InputSystem::anyKey() const {
    return std::find(_keyHeld.begin(), _keyHeld.end(), true) != _keyHeld.end();
}
bool InputSystem::anyKeyDown() const {
    return std::find(_keyDown.begin(), _keyDown.end(), true) != _keyDown.end();
}

void InputSystem::BeginFrameState() {
    // Pointers released in the previous frame stayed listed until now. Those that remain are held,
    // so their releasedThisFrame is already false and needs no reset.
    std::erase_if(_pointers, [](const PointerState& p) { return !p.held; });
    for (auto& pointer : _pointers) {
        pointer.pressedThisFrame = false;
        pointer.delta = {0, 0};
    }
    _keyDown.fill(false);
    _keyUp.fill(false);
    _frameEvents.clear();
}

void InputSystem::DispatchInput() {
    BeginFrameState();
    const std::uint64_t frame = Runtime::Current().clock().frameCount;
    size_t due = 0;
    while (due < _pending.size() && _pending[due].frame <= frame) ++due;
    // An event that Apply rejects still leaves the queue below, but it is not listed in
    // _frameEvents.
    for (size_t i = 0; i < due; ++i)
        if (Apply(_pending[i].event)) _frameEvents.push_back(_pending[i].event);
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(due));
}

// Returns false for events that change nothing (a second down, an up of a pointer not held, a repeated key
// down), so that the event system never sees an unmatched down or up.
bool InputSystem::Apply(const InputEvent& event) {
    // This comes before the checks below, so even a rejected event of the primary pointer updates
    // the position.
    if (event.IsPointer() && event.pointerId == 0) _primaryPosition = event.position;
    switch (event.kind) {
        case InputEventKind::PointerDown: {
            PointerState* pointer = Pointer(event.pointerId);
            if (pointer && pointer->held) return false;
            if (!pointer) pointer = &_pointers.emplace_back();
            *pointer =
                PointerState{event.pointerId, event.position, event.position, {0, 0}, true, true, false};
            return true;
        }
        case InputEventKind::PointerMove: {
            PointerState* pointer = Pointer(event.pointerId);
            if (!pointer || !pointer->held) return event.pointerId == 0;  // hovering primary pointer
            // Several moves in one frame add up: x going from 100 to 110 and then to 125 gives a
            // delta of 15.
            pointer->delta += event.position - pointer->position;
            pointer->position = event.position;
            return true;
        }
        case InputEventKind::PointerUp: {
            PointerState* pointer = Pointer(event.pointerId);
            if (!pointer || !pointer->held) return false;
            pointer->delta += event.position - pointer->position;
            pointer->position = event.position;
            // The entry stays in the list so that the release can be polled in this frame;
            // BeginFrameState removes it in the next.
            pointer->held = false;
            pointer->releasedThisFrame = true;
            return true;
        }
        case InputEventKind::KeyDown: {
            int index = Index(event.key);
            // Index gives -1 for KeyCode::None and for values outside the enum, which must not
            // reach the arrays.
            if (index < 0 || _keyHeld[index]) return false;
            _keyHeld[index] = _keyDown[index] = true;
            return true;
        }
        case InputEventKind::KeyUp: {
            int index = Index(event.key);
            if (index < 0 || !_keyHeld[index]) return false;
            // _keyDown is left as it is, so a key pressed and released within one frame reports
            // both GetKeyDown and GetKeyUp while GetKey is false.
            _keyHeld[index] = false;
            _keyUp[index] = true;
            return true;
        }
    }
    return false;
}

}  // namespace Engine
