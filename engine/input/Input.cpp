// The polling facade over the current runtime's input system; without a runtime nothing is pressed.
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {
// Looked up anew on each call, so nothing is kept from a runtime that has ended. Callers have to
// expect null.
InputSystem* System() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->Get<InputSystem>() : nullptr;
}
// Null for any button but 0, without a runtime, and while there is no pointer with id 0.
const PointerState* Primary(int button) {
    InputSystem* system = System();
    return button == 0 && system ? system->FindPointer(0) : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const PointerState* p = Primary(button);
    return p && p->pressedThisFrame;
}
bool Input::GetMouseButton(int button) {
    const PointerState* p = Primary(button);
    return p && p->held;
}
bool Input::GetMouseButtonUp(int button) {
    const PointerState* p = Primary(button);
    return p && p->releasedThisFrame;
}

Vector3 Input::mousePosition() {
    InputSystem* system = System();
    Vector2 position = system ? system->primaryPosition() : Vector2(0, 0);
    return {position.x, position.y, 0};
}

int Input::touchCount() {
    InputSystem* system = System();
    return system ? static_cast<int>(system->pointers().size()) : 0;
}

Touch Input::GetTouch(int index) {
    InputSystem* system = System();
    if (!system || index < 0 || index >= static_cast<int>(system->pointers().size()))
        throw IndexOutOfRangeError();
    // The index is a place in the list, which can shift from frame to frame as earlier pointers go
    // away; the id is what to follow a finger by.
    const PointerState& p = system->pointers()[static_cast<size_t>(index)];
    // The order decides when several apply: a pointer pressed and released within one frame
    // reports Ended and never Began, and one that moved in the frame of its press reports Began.
    // Canceled is not produced here.
    TouchPhase phase = p.releasedThisFrame        ? TouchPhase::Ended
                       : p.pressedThisFrame       ? TouchPhase::Began
                       : p.delta != Vector2(0, 0) ? TouchPhase::Moved
                                                  : TouchPhase::Stationary;
    return Touch{p.id, p.position, p.delta, p.pressPosition, phase};
}

bool Input::GetKey(KeyCode key) {
    InputSystem* system = System();
    return system && system->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    InputSystem* system = System();
    return system && system->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    InputSystem* system = System();
    return system && system->GetKeyUp(key);
}
bool Input::anyKey() {
    InputSystem* system = System();
    return system && system->anyKey();
}
bool Input::anyKeyDown() {
    InputSystem* system = System();
    return system && system->anyKeyDown();
}

// Unlike the polling calls, feeding events has no fallback and needs a current runtime.
void Input::Post(const InputEvent& event) {
    Runtime::Current().Get<InputSystem>().Post(event);
}
void Input::Play(const InputScript& script) {
    Runtime::Current().Get<InputSystem>().Play(script);
}

}  // namespace Engine
