// A pressable control: fires onClick when a pointer that went down on it comes up over it again.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/data/EditorEvent.h"
#include "engine/runtime/Domain.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Button final : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    bool interactable = true;
    EditorEvent<> onClick;

    void Reflect(Reflector& r) override;

    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    // A pointer went down on it and has not come up yet.
    bool isPressed() const { return _pressedBy >= 0; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnDisable() override { _pressedBy = -1; }

    // Called with every button clicked, before its onClick: one place for what all buttons share (the
    // click sound).
    static MulticastDelegate<void(Button&)>& AnyClicked() { return *s_anyClicked; }

private:
    int _pressedBy = -1;
    inline static DomainStatic<MulticastDelegate<void(Button&)>> s_anyClicked;
};

}  // namespace Engine
