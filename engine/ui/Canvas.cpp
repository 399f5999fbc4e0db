// Canvases keep a list of the enabled ones so that hit testing and drawing need not search the scenes.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Domain.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Canvas, Behaviour);

namespace {
// Plain pointers that own nothing: OnEnable adds and OnDisable removes, so a canvas must not be
// destroyed while still listed.
DomainStatic<std::vector<Canvas*>> s_enabled;
}

void Canvas::Reflect(Reflector& r) {
    r.Field("sortingOrder", sortingOrder);
    r.Field("renderMode", renderMode);
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, and a disabled canvas above does not count.
    for (GameObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (auto* above = o->GetComponent<Canvas>(); above && above->enabled()) return false;
    return true;
}

// Does not stop at the first match: each enabled canvas found higher up replaces the last, which
// leaves the top-most.
const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (GameObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (auto* above = o->GetComponent<Canvas>(); above && above->enabled()) root = above;
    return *root;
}

// Only the root's scaler is asked, so one on a nested canvas has no effect.
float Canvas::scaleFactor() const {
    const auto* scaler = rootCanvas().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1;
    return scaler->ScaleFactorFor(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

const std::vector<Canvas*>& Canvas::enabledCanvases() {
    return *s_enabled;
}

void Canvas::RootCanvasesTopFirst(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : *s_enabled)
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) out.push_back(canvas);
    // Instance ids are unique, so the order is total and std::sort (which allocates nothing) is stable
    // enough.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Orders 0, 5, 0 with ids 4, 1, 9 sort to ids 1, 9, 4.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->GetInstanceID() > b->GetInstanceID();
    });
}

// Inserting by instance id puts a re-enabled canvas back in its old place. The binary search
// relies on the list staying sorted, so nothing may simply be appended to it.
void Canvas::OnEnable() {
    auto& list = *s_enabled;
    auto at = std::upper_bound(list.begin(), list.end(), this, [](const Canvas* a, const Canvas* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    list.insert(at, this);
}

void Canvas::OnDisable() {
    std::erase(*s_enabled, this);
}

}  // namespace Engine
