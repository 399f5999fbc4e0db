// Combining canvas groups up the hierarchy.
#include "engine/ui/CanvasGroup.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup, Behaviour);

void CanvasGroup::Reflect(Reflector& r) {
    r.Field("alpha", alpha);
    r.Field("interactable", interactable);
    r.Field("blocksRaycasts", blocksRaycasts);
}

// Walks from the object to its root and looks at every component, so several groups on one object
// all count. Without a live, enabled group the defaults remain: opaque, interactable and blocking.
GroupState CanvasGroup::Evaluate(const GameObject& object) {
    GroupState state;
    for (const GameObject* o = &object; o; o = o->parentObject())
        for (const auto& component : o->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(component.get());
                group && group->IsAlive() && group->enabled()) {
                // Two nested groups at 0.5 give 0.25.
                state.alpha *= group->alpha;
                state.interactable = state.interactable && group->interactable;
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            }
    return state;
}

}  // namespace Engine
