// Settings for a whole UI subtree: its opacity, whether its controls respond, and whether it catches
// pointers at all. Groups combine down the hierarchy: alphas multiply, the flags must all be on.
#pragma once

#include "engine/scene/Component.h"

namespace Engine {

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    void Reflect(Reflector& r) override;

    // The combined state of every enabled group on the object and its ancestors.
    static GroupState Evaluate(const GameObject& object);
};

}  // namespace Engine
