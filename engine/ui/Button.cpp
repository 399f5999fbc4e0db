// Button presses and clicks.
#include "engine/ui/Button.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Button, Behaviour);

void Button::Reflect(Reflector& r) {
    r.Field("interactable", interactable);
    r.Field("onClick", onClick);
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::Evaluate(gameObject()).interactable;
}

// The first pointer down holds the button; others are ignored until it lets go.
void Button::OnPointerDown(const PointerEventData& eventData) {
    if (IsInteractable() && _pressedBy < 0) _pressedBy = eventData.pointerId;
}

// Only the holding pointer releases it, even if the button has stopped being interactable
// meanwhile.
void Button::OnPointerUp(const PointerEventData& eventData) {
    if (eventData.pointerId == _pressedBy) _pressedBy = -1;
}

// Checked again, since interactability can change between press and click.
void Button::OnPointerClick(const PointerEventData& eventData) {
    if (!IsInteractable()) return;
    s_anyClicked->Invoke(*this);
    onClick.Invoke();
}

}  // namespace Engine
