// Hit testing and pointer dispatch.
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Turns the frame's pointer events into calls on UI components. A down is hit-tested against the
// root canvases, and the nearest enabled handler object at or above the hit is remembered in
// `_presses` under the pointer's id. Later moves and the up go to that remembered object wherever
// the pointer is, and the up also gives a click if a new hit test leads back to it. Handlers may
// destroy or deactivate anything, so targets are kept as Ref and liveness is checked again between
// calls.
ENGINE_REGISTER_SUBSYSTEM(EventSystem, SubsystemRank::EventSystem)

EventSystem::EventSystem() {
    _presses.reserve(10);
    _canvases.reserve(8);
    _handlers.reserve(8);
}

// ---- Hit testing ----

bool EventSystem::Walk(GameObject& object, const RectLayout& parent, Vector2 point,
                       std::vector<Graphic*>* all, Graphic*& first, bool isRootCanvas) {
    // Returning false here, or in the two checks that follow, skips the whole subtree, not just
    // this object.
    if (!object.IsAlive() || !object.activeInHierarchy()) return false;
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts)
        return false;
    // A disabled nested canvas draws nothing of its subtree.
    if (auto* nested = object.GetComponent<Canvas>(); nested && !nested->enabled()) return false;
    // A walk starts at a root canvas, which covers the screen at its scale factor (`parent`); no object
    // below it is a root canvas.
    auto* rect = object.GetComponent<RectTransform>();
    // An object without a RectTransform passes its parent's layout on, so its children can still
    // be placed and hit.
    const RectLayout layout = rect && !isRootCanvas ? rect->Layout(parent) : parent;
    // Later children are drawn over earlier ones and over their parent: visit them first.
    const auto& children = object.children();
    // The test comes before the decrement, so the unsigned index ends cleanly at zero and an empty
    // list is skipped. Children are visited before this object's own rectangle is tested, so they
    // can be hit outside it.
    for (size_t i = children.size(); i-- > 0;)
        if (Walk(*children[i], layout, point, all, first, false)) return true;
    if (!rect) return false;
    for (const auto& component : object.components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic || !graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
        // All graphics of an object share its rectangle, so one miss settles the object. At most
        // one graphic per object is reported.
        if (!layout.ScreenRect().Contains(point)) return false;
        if (!first) first = graphic;
        // Without a list the first hit ends the walk. With one, the hit is recorded and false lets
        // the walk go on to whatever lies beneath.
        if (!all) return true;
        all->push_back(graphic);
        return false;
    }
    return false;
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits) {
    hits.clear();
    Canvas::RootCanvasesTopFirst(_canvases);
    // Walk needs this argument, but the result here is the list.
    Graphic* first = nullptr;
    for (Canvas* canvas : _canvases)
        Walk(canvas->gameObject(), RectLayout::Screen(canvas->scaleFactor()), screenPosition, &hits, first,
             true);
}

Graphic* EventSystem::Raycast(Vector2 screenPosition) {
    Canvas::RootCanvasesTopFirst(_canvases);
    Graphic* first = nullptr;
    for (Canvas* canvas : _canvases)
        if (Walk(canvas->gameObject(), RectLayout::Screen(canvas->scaleFactor()), screenPosition, nullptr,
                 first, true))
            break;
    return first;
}

namespace {
bool IsEnabledHandler(const Component& component) {
    if (!component.IsAlive() || !dynamic_cast<const IEventSystemHandler*>(&component)) return false;
    auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    // A component that is not a Behaviour has no enabled state and counts as enabled.
    return !behaviour || behaviour->isActiveAndEnabled();
}
}  // namespace

GameObject* EventSystem::FindHandlerObject(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parentObject())
        for (const auto& component : o->components())
            if (IsEnabledHandler(*component)) return o;
    return nullptr;
}

// ---- Dispatch ----

template <typename Handler, typename Call>
void EventSystem::Deliver(GameObject& target, Call&& call) {
    // Handlers may add, destroy or free components and objects: collect first, keep their liveness tokens
    // and check each again before its call.
    const std::shared_ptr<Liveness> targetToken = target.liveness();
    // These lists are members reused by each delivery, so a handler must not start another
    // delivery: it would overwrite the lists this loop is reading.
    _handlers.clear();
    _handlerTokens.clear();
    for (const auto& component : target.components())
        if (dynamic_cast<Handler*>(component.get())) {
            _handlers.push_back(component.get());
            _handlerTokens.push_back(component->liveness());
        }
    for (size_t i = 0; i < _handlers.size(); ++i) {
        // The token is tested first because a dead target must not be touched. A dead or inactive
        // target ends the delivery, whereas a dead or disabled handler is merely skipped.
        if (!targetToken->alive || !target.activeInHierarchy()) return;
        if (!_handlerTokens[i]->alive || !IsEnabledHandler(*_handlers[i])) continue;
        Handler* handler = dynamic_cast<Handler*>(_handlers[i]);
        Runtime::Guard([&] { call(*handler); });
    }
}

EventSystem::Press* EventSystem::FindPress(int pointerId) {
    for (auto& press : _presses)
        if (press.pointerId == pointerId) return &press;
    return nullptr;
}

void EventSystem::PointerDown(const InputEvent& event) {
    Graphic* hit = Raycast(event.position);
    GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
    GameObject* target = FindHandlerObject(hitObject);
    // A second down with the same id replaces the old press, so there is at most one press per
    // pointer.
    std::erase_if(_presses, [&](const Press& p) { return p.pointerId == event.pointerId; });
    // Stored even without a target, so that `overUi` can answer for the held pointer, and stored
    // before delivery, so that handlers already see the press.
    _presses.push_back(
        {event.pointerId, Ref<GameObject>(target), event.position, event.position, hit != nullptr});
    if (!target) return;
    PointerEventData data{event.pointerId, event.position, event.position, {0, 0}, target, hitObject};
    Deliver<IPointerDownHandler>(*target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(const InputEvent& event) {
    Press* press = FindPress(event.pointerId);
    if (!press) return;
    const Vector2 delta = event.position - press->position;
    // Updated before the early return, so the next delta starts from this event. A move from (100,
    // 50) to (104, 50) gives (4, 0).
    press->position = event.position;
    if (!press->target || delta == Vector2(0, 0)) return;
    GameObject& target = *press->target;
    // Drags do no hit test, so the current raycast object is null.
    PointerEventData data{event.pointerId, event.position, press->pressPosition, delta, &target, nullptr};
    Deliver<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(const InputEvent& event) {
    Press* found = FindPress(event.pointerId);
    if (!found) return;
    const Press press = *found;
    // Removed before any handler runs, so handlers see the pointer as no longer held; the copy
    // carries the data from here on.
    std::erase_if(_presses, [&](const Press& p) { return p.pointerId == event.pointerId; });
    if (!press.target) return;
    GameObject& target = *press.target;
    Graphic* hit = Raycast(event.position);
    GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
    // Decided before the up handlers run, which may change the hierarchy under the pointer.
    const bool click = FindHandlerObject(hitObject) == &target;
    // An up handler may destroy the object under the pointer, so it is held by Ref and read again
    // before the click.
    const Ref<GameObject> hitRef(hitObject);
    PointerEventData data{
        event.pointerId, event.position, press.pressPosition, event.position - press.position,
        &target,         hitObject};
    Deliver<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The up handlers may have destroyed the target, in which case there is no click.
    if (!click || !press.target) return;
    data.pointerCurrentRaycast = hitRef.get();
    Deliver<IPointerClickHandler>(target, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void EventSystem::DispatchInput() {
    const auto& events = Runtime::Current().Get<InputSystem>().frameEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        // Copying the event and indexing the list keep the loop valid if a handler causes more
        // events to be added.
        const InputEvent event = events[i];
        switch (event.kind) {
            case InputEventKind::PointerDown:
                PointerDown(event);
                break;
            case InputEventKind::PointerMove:
                PointerMove(event);
                break;
            case InputEventKind::PointerUp:
                PointerUp(event);
                break;
            default:
                break;
        }
    }
}

// ---- Queries ----

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    if (const Press* press = FindPress(pointerId)) return press->overUi;
    // Only pointer 0 can hover; any other id that is not held is over nothing.
    if (pointerId != 0) return false;
    return Raycast(Runtime::Current().Get<InputSystem>().primaryPosition()) != nullptr;
}

GameObject* EventSystem::pressedObject(int pointerId) const {
    for (const auto& press : _presses)
        if (press.pointerId == pointerId) return press.target.get();
    return nullptr;
}

}  // namespace Engine
