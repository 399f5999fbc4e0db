// Following one pointer from its down to its up.
#include "framework/presentation/input/SinglePointerInputHandler.h"

namespace Quillfen::Common::Input {

void SinglePointerInputHandler::OnPointerDown(const Engine::PointerEventData& eventData) {
    if (Input()) return;
    _pointerId = eventData.pointerId;
    OnSinglePointerDown(eventData);
}

void SinglePointerInputHandler::OnDrag(const Engine::PointerEventData& eventData) {
    if (eventData.pointerId != _pointerId) return;
    OnSinglePointerDrag(eventData);
}

void SinglePointerInputHandler::OnPointerUp(const Engine::PointerEventData& eventData) {
    if (eventData.pointerId != _pointerId) return;
    // Cleared before the hook runs, so Input() is already false there: a runner listener that
    // removes itself during its end call gets no second OnInputEnd.
    _pointerId = NullPointerID;
    OnSinglePointerUp(eventData);
}

void SinglePointerInputHandler::OnDisable() {
    // With nothing held, a record carrying NullPointerID would match in OnPointerUp and send an up
    // that had no down.
    if (!Input()) return;
    Engine::PointerEventData released;
    released.pointerId = _pointerId;
    OnPointerUp(released);
}

}  // namespace Quillfen::Common::Input
