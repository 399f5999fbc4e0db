// Pointer dispatch for the UI in frame step 3: each pointer event of the frame is hit-tested against the
// rectangles of the canvases (top-most first) and delivered to the handler interfaces of the object hit.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/runtime/Subsystem.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Canvas;
class Component;
class Graphic;
struct RectLayout;

class EventSystem final : public Subsystem {
public:
    EventSystem();

    // The top-most graphic under a screen point that catches pointers: on an active object, enabled,
    // a raycast target, inside a root canvas, not under a canvas group that lets pointers through.
    Graphic* Raycast(Vector2 screenPosition);
    // Every such graphic under the point, the top-most first.
    void RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits);
    // The object that handles pointer events for a hit: the first on the way up from the graphic's
    // object with an enabled handler component.
    static GameObject* FindHandlerObject(GameObject* hit);

    // Whether the pointer is over UI: for a held pointer, whether it went down over a graphic; for the
    // primary pointer when not held, whether it hovers over one now.
    bool IsPointerOverGameObject(int pointerId = 0);
    // The object that received this held pointer's down, or null.
    GameObject* pressedObject(int pointerId) const;

    void DispatchInput() override;

private:
    struct Press {
        int pointerId;
        Ref<GameObject> target;  // the handler object, empty when the down hit no handler
        Vector2 pressPosition;
        Vector2 position;
        bool overUi;
    };

    void PointerDown(const InputEvent& event);
    void PointerMove(const InputEvent& event);
    void PointerUp(const InputEvent& event);
    Press* FindPress(int pointerId);
    // Walks one object and its subtree top-most first; returns true to stop (first hit wanted).
    bool Walk(GameObject& object, const RectLayout& parent, Vector2 point, std::vector<Graphic*>* all,
              Graphic*& first, bool isRootCanvas);
    template <typename Handler, typename Call>
    void Deliver(GameObject& target, Call&& call);

    std::vector<Press> _presses;
    std::vector<Canvas*> _canvases;
    std::vector<Component*> _handlers;
    std::vector<std::shared_ptr<Liveness>> _handlerTokens;
};

}  // namespace Engine
