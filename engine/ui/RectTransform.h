// The rectangle of a UI object, laid out inside its parent's rectangle by anchors, pivot, position and size.
// It sits beside the object's Transform; of the Transform only the local scale takes part (about the pivot).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Canvas;

// Where a laid-out rectangle lies on the screen: the screen position of its pivot, the accumulated scale
// of its space, and the rectangle in its own units relative to the pivot.
struct RectLayout {
    Vector2 pivot{0, 0};
    Vector2 scale{1, 1};
    Rect local;

    Rect ScreenRect() const {
        return {pivot.x + local.x * scale.x, pivot.y + local.y * scale.y, local.width * scale.x,
                local.height * scale.y};
    }
    // The whole screen as a root canvas with this scale factor sees it: a rectangle of the screen's size
    // over the factor, drawn that many pixels per unit. This is where canvas units become screen pixels.
    static RectLayout Screen(float scaleFactor = 1);
};

class RectTransform final : public Component {
public:
    // Authored fields. Anchors and pivot are fractions of the parent's and the own rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};  // the pivot's offset from the anchors' reference point
    Vector2 sizeDelta{100, 100};     // the size beyond the distance between the anchors

    void Reflect(Reflector& r) override;

    // This rectangle's layout as a child of the given parent layout.
    RectLayout Layout(const RectLayout& parent) const;
    // The layout through the hierarchy: the nearest ancestor with a RectTransform is the parent, the
    // screen when there is none. A root canvas lays out as the screen (at its canvas's scale factor)
    // whatever its fields.
    RectLayout ComputeLayout() const;
    // The rectangle on the screen, in pixels (canvas units times the canvas's scale factor).
    Rect GetScreenRect() const { return ComputeLayout().ScreenRect(); }
    // The rectangle inside a given parent rectangle (in the parent rectangle's units).
    Rect GetRectIn(const Rect& parentRect) const;
    // The rectangle in its own units relative to the pivot.
    Rect rect() const { return ComputeLayout().local; }

    // Moves the rectangle (by its anchored position) so that its pivot lies on a screen point.
    void SetScreenPivot(Vector2 screenPoint);
    Vector2 ScreenPivot() const { return ComputeLayout().pivot; }

private:
    RectLayout ParentLayout() const;
    // The canvas on this object when it is a root canvas, else null.
    const Canvas* RootCanvasHere() const;
};

}  // namespace Engine
