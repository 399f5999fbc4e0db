// The scale factor of a root canvas from its scaler's mode and the screen size.
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(CanvasScaler, Behaviour);

void CanvasScaler::Reflect(Reflector& r) {
    r.Field("uiScaleMode", uiScaleMode);
    r.Field("scaleFactor", scaleFactor);
    r.Field("referenceResolution", referenceResolution);
    r.Field("screenMatchMode", screenMatchMode);
    r.Field("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::MatchWidthOrHeight(Vector2 screenSize, Vector2 reference, float match) {
    if (!(reference.x > 0 && reference.y > 0 && screenSize.x > 0 && screenSize.y > 0)) return 1;
    const float t = std::clamp(match, 0.f, 1.f);
    const float logWidth = std::log2(screenSize.x / reference.x);
    const float logHeight = std::log2(screenSize.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
    float factor = 1;
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            factor = scaleFactor;
            break;
        case ScaleMode::ScaleWithScreenSize:
            factor = MatchWidthOrHeight(screenSize, referenceResolution, matchWidthOrHeight);
            break;
    }
    // Also catches a NaN authored factor, which compares false with everything.
    return factor >= MinScaleFactor ? factor : MinScaleFactor;
}

}  // namespace Engine
