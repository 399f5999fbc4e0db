/*
 * Each late update copies the combined canvas group alpha at this object into the material colours
 * of the renderers found under it.
 */
#include "engine/ui/CanvasGroupFade.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(CanvasGroupFade, Behaviour);

void CanvasGroupFade::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
}

void CanvasGroupFade::LateUpdate() {
    // Evaluated once, from this object, so a group further down does not affect the renderers
    // below it.
    const float alpha = CanvasGroup::Evaluate(gameObject()).alpha;
    for (Renderer* renderer : gameObject().GetComponentsInChildren<Renderer>()) {
        Material* material = renderer->material();
        Color color = material->color();
        if (color.a == alpha) continue;
        color.a = alpha;
        material->SetColor(color);
    }
}

}  // namespace Engine
