// Shared parts of drawn UI elements.
#include "engine/ui/Graphic.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Supplies drawn elements with their transform, canvas and final alpha, looked up afresh on each
// call.
ENGINE_REGISTER_COMPONENT(Graphic, Behaviour);

void Graphic::Reflect(Reflector& r) {
    r.Field("color", color);
    r.Field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    // A disabled canvas is passed over and the search continues with its parents.
    for (GameObject* o = &gameObject(); o; o = o->parentObject())
        if (auto* found = o->GetComponent<Canvas>(); found && found->enabled()) return found;
    return nullptr;
}

float Graphic::EffectiveAlpha() const {
    // A colour alpha of 0.5 under a group alpha of 0.5 gives 0.25.
    return color.a * CanvasGroup::Evaluate(gameObject()).alpha;
}

}  // namespace Engine
