// An on-screen floating joystick. A pointer going down inside its area moves the base there; dragging
// moves the handle; the value is the handle's offset over the base's radius, kept inside the unit circle,
// and zero inside the dead zone. When no pointer holds it the arrow keys and WASD drive it.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class RectTransform;

class Joystick final : public Behaviour,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
public:
    float handleRange = 1;  // how far the handle is drawn from the centre, in base radii at full deflection
    float deadZone = 0;     // deflections up to this fraction of the radius read as zero
    Ref<RectTransform> background;  // the base; its half width is the radius
    Ref<RectTransform> handle;

    void Reflect(Reflector& r) override;

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    // The pointer's deflection while a pointer holds it, else the keys' direction.
    Vector2 Direction() const;
    bool isHeld() const { return _pointerId >= 0; }
    // The radius on the screen, in pixels.
    float Radius() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override { Release(); }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    // Right minus left and up minus down of the arrow keys and WASD, kept inside the unit circle.
    static Vector2 KeyDirection();

private:
    Vector2 BaseCenter() const;
    void Deflect(Vector2 screenPosition);
    void PlaceHandle(Vector2 direction);
    void Release();

    int _pointerId = -1;
    Vector2 _input{0, 0};
    Vector2 _restPosition{0, 0};  // the base's anchored position when released
};

}  // namespace Engine
