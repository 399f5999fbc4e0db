// Joystick deflection from pointers and keys.
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Keeps one deflection vector for the pointer that holds the stick and falls back to the keys when
// none does. A down claims the stick and moves the base, drags recompute `_input`, and the up or
// disabling the component calls Release, which puts base and handle back. Update moves the handle
// only while the stick is not held, so keys and pointer do not compete for it.
ENGINE_REGISTER_COMPONENT(Joystick, Behaviour);

void Joystick::Reflect(Reflector& r) {
    r.Field("handleRange", handleRange);
    r.Field("deadZone", deadZone);
    r.Field("background", background);
    r.Field("handle", handle);
}

void Joystick::Awake() {
    // Release returns the base here, so it must be recorded before the first press moves it.
    if (background) _restPosition = background->anchoredPosition;
}

Vector2 Joystick::KeyDirection() {
    // Two keys for one direction count once, and opposite directions cancel out.
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.f : 0.f; };
    Vector2 direction(held(KeyCode::RightArrow, KeyCode::D) - held(KeyCode::LeftArrow, KeyCode::A),
                      held(KeyCode::UpArrow, KeyCode::W) - held(KeyCode::DownArrow, KeyCode::S));
    const float length = glm::length(direction);
    // Up and right together give (1, 1), scaled to about (0.71, 0.71), so diagonals are no
    // stronger than straight directions.
    return length > 1 ? direction / length : direction;
}

Vector2 Joystick::Direction() const {
    return isHeld() ? _input : KeyDirection();
}

float Joystick::Radius() const {
    const RectTransform* base = background ? background.get() : GetComponent<RectTransform>();
    return base ? base->GetScreenRect().width * 0.5f : 0.f;
}

Vector2 Joystick::BaseCenter() const {
    const RectTransform* base = background ? background.get() : GetComponent<RectTransform>();
    return base ? base->GetScreenRect().center() : Vector2(0, 0);
}

void Joystick::Deflect(Vector2 screenPosition) {
    const float radius = Radius();
    // A missing or zero-width base reads as no deflection instead of dividing by zero.
    Vector2 input = radius > 0 ? (screenPosition - BaseCenter()) / radius : Vector2(0, 0);
    const float length = glm::length(input);
    // Values beyond the dead zone are not rescaled: with 0.2, a deflection of 0.19 reads 0 and
    // 0.21 stays 0.21.
    if (length <= deadZone)
        input = {0, 0};
    else if (length > 1)
        input /= length;
    _input = input;
    PlaceHandle(_input);
}

void Joystick::PlaceHandle(Vector2 direction) {
    if (handle) handle->SetScreenPivot(BaseCenter() + direction * Radius() * handleRange);
}

void Joystick::OnPointerDown(const PointerEventData& eventData) {
    // While one pointer holds the stick, further ones are ignored.
    if (isHeld() || !CanvasGroup::Evaluate(gameObject()).interactable) return;
    _pointerId = eventData.pointerId;
    // The base comes to the finger, so its centre is where the pointer went down.
    if (background) {
        // The pivot need not be the centre, so the base is placed once, the gap measured, and the
        // base shifted by it. If the centre lands 50 pixels right of the pointer, the second
        // placement moves it 50 left.
        background->SetScreenPivot(eventData.position);
        const Vector2 offset = eventData.position - background->GetScreenRect().center();
        background->SetScreenPivot(eventData.position + offset);
    }
    Deflect(eventData.position);
}

void Joystick::OnDrag(const PointerEventData& eventData) {
    if (eventData.pointerId == _pointerId) Deflect(eventData.position);
}

void Joystick::OnPointerUp(const PointerEventData& eventData) {
    if (eventData.pointerId == _pointerId) Release();
}

void Joystick::Release() {
    _pointerId = -1;
    _input = {0, 0};
    if (background) background->anchoredPosition = _restPosition;
    PlaceHandle({0, 0});
}

void Joystick::Update() {
    if (!isHeld()) PlaceHandle(KeyDirection());
}

}  // namespace Engine
