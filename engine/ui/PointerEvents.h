// What a pointer event tells its handler, and the handler interfaces components implement to receive
// pointer events from the event system. The object that receives a pointer's down also receives that
// pointer's drags and its up; it receives the click when the pointer goes up over it again.
#pragma once

#include "engine/core/Math.h"

namespace Engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};                       // screen pixels, origin bottom-left
    Vector2 pressPosition{0, 0};                  // where this pointer went down
    Vector2 delta{0, 0};                          // movement since the previous event of this pointer
    GameObject* pointerPress = nullptr;           // the object that received the down
    GameObject* pointerCurrentRaycast = nullptr;  // the object of the top-most graphic under the pointer
};

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
