// The base of drawn UI elements: a colour and whether the element catches pointers.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void Reflect(Reflector& r) override;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;
    // The colour's alpha times the alpha of the canvas groups above: what the renderer draws with.
    float EffectiveAlpha() const;
};

}  // namespace Engine
