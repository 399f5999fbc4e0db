// Notifying runner input listeners of the followed pointer.
#include "framework/presentation/input/SinglePointerRunnerInputHandler.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"

namespace Quillfen::Common::Input {

void SinglePointerRunnerInputHandler::AddListener(ISinglePointerRunnerInputListener* listener) {
    if (!listener) return;
    if (Input()) listener->OnInputStart();
    _listeners.push_back(listener);
}

void SinglePointerRunnerInputHandler::RemoveListener(ISinglePointerRunnerInputListener* listener) {
    if (!listener) return;
    // Also for a listener that is not registered: leaving always ends a held gesture for the caller.
    if (Input()) listener->OnInputEnd();
    // Searched after the end call, which may have changed the list.
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it != _listeners.end()) _listeners.erase(it);
}

Engine::Vector2 SinglePointerRunnerInputHandler::CalculateCumulativeDrag(
    const Engine::PointerEventData& eventData) {
    float dpi = Engine::Screen::dpi();
    if (!(dpi > 0)) dpi = FallbackDpi;
    return (eventData.position - eventData.pressPosition) / dpi;
}

template <typename F>
void SinglePointerRunnerInputHandler::Notify(F&& call) {
    for (size_t i = _listeners.size(); i-- > 0;)
        if (i < _listeners.size()) call(*_listeners[i]);  // positions beyond the end were removed meanwhile
}

void SinglePointerRunnerInputHandler::OnSinglePointerDown(const Engine::PointerEventData&) {
    Notify([](ISinglePointerRunnerInputListener& l) { l.OnInputStart(); });
}

void SinglePointerRunnerInputHandler::OnSinglePointerDrag(const Engine::PointerEventData& eventData) {
    const Engine::Vector2 drag = CalculateCumulativeDrag(eventData);
    Notify([drag](ISinglePointerRunnerInputListener& l) { l.OnDrag(drag); });
}

void SinglePointerRunnerInputHandler::OnSinglePointerUp(const Engine::PointerEventData& eventData) {
    const Engine::Vector2 drag = CalculateCumulativeDrag(eventData);
    Notify([drag](ISinglePointerRunnerInputListener& l) {
        l.OnDrag(drag);
        l.OnInputEnd();
    });
}

ENGINE_REGISTER_COMPONENT(SinglePointerRunnerInputHandler, Engine::Behaviour);

}  // namespace Quillfen::Common::Input
