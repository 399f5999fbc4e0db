// Rectangle layout: anchors pick a region of the parent, the size delta grows it, the pivot places it.
#include "engine/ui/RectTransform.h"

#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(RectTransform, Component);

void RectTransform::Reflect(Reflector& r) {
    r.Field("anchorMin", anchorMin);
    r.Field("anchorMax", anchorMax);
    r.Field("pivot", pivot);
    r.Field("anchoredPosition", anchoredPosition);
    r.Field("sizeDelta", sizeDelta);
}

RectLayout RectLayout::Screen(float scaleFactor) {
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    // With a factor of 2 on a 1920 by 1080 screen, local is 960 by 540 units at scale 2, which
    // ScreenRect multiplies back to full size.
    return {{0, 0}, {scaleFactor, scaleFactor}, {0, 0, width / scaleFactor, height / scaleFactor}};
}

// Default fields in an 800 by 600 parent with local minimum and pivot at (0, 0) and scale 1 put
// both anchors at (400, 300). The size is 0 + 100 each way, so at own scale 1 ScreenRect starts at
// (350, 250).
RectLayout RectTransform::Layout(const RectLayout& parent) const {
    const Vector2 parentMin = parent.local.min();
    const Vector2 parentSize = parent.local.size();
    const Vector2 anchorLow = parentMin + anchorMin * parentSize;
    const Vector2 anchorHigh = parentMin + anchorMax * parentSize;
    const Vector2 size = (anchorHigh - anchorLow) + sizeDelta;
    const Vector2 pivotInParent = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    // The own scale joins in only after the pivot is placed, so it resizes the rectangle about the
    // pivot and carries on to children through layout.scale.
    const Vector3& ownScale = transform().localScale();
    RectLayout layout;
    layout.pivot = parent.pivot + pivotInParent * parent.scale;
    layout.scale = parent.scale * Vector2(ownScale.x, ownScale.y);
    layout.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return layout;
}

RectLayout RectTransform::ParentLayout() const {
    // Ancestors without a RectTransform are skipped, scale included. ComputeLayout calls back here
    // for each parent found, until a root canvas or the top of the hierarchy ends the climb.
    for (GameObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (auto* parent = o->GetComponent<RectTransform>()) return parent->ComputeLayout();
    return RectLayout::Screen();
}

RectLayout RectTransform::ComputeLayout() const {
    if (const Canvas* canvas = RootCanvasHere()) return RectLayout::Screen(canvas->scaleFactor());
    return Layout(ParentLayout());
}

Rect RectTransform::GetRectIn(const Rect& parentRect) const {
    RectLayout parent{parentRect.min(), {1, 1}, {0, 0, parentRect.width, parentRect.height}};
    return Layout(parent).ScreenRect();
}

void RectTransform::SetScreenPivot(Vector2 screenPoint) {
    if (RootCanvasHere()) return;
    const RectLayout parent = ParentLayout();
    const RectLayout own = Layout(parent);
    const Vector2 offset = screenPoint - own.pivot;
    // Layout multiplies anchoredPosition by the parent's scale, so the screen offset is divided by
    // it: 30 pixels under scale 2 add 15. An axis with zero scale keeps its value.
    anchoredPosition += Vector2(parent.scale.x != 0 ? offset.x / parent.scale.x : 0,
                                parent.scale.y != 0 ? offset.y / parent.scale.y : 0);
}

const Canvas* RectTransform::RootCanvasHere() const {
    const auto* canvas = GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

}  // namespace Engine
