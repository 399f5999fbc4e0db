// Sizes a root canvas to the screen: either a fixed number of screen pixels per canvas unit, or as many as
// make a layout authored at a reference resolution fill a screen of another size.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Engine {

class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight };

    // The smallest factor a canvas takes, so that its rectangle (the screen over the factor) stays finite.
    static constexpr float MinScaleFactor = 0.01f;

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // screen pixels per canvas unit in constant pixel size mode
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height, between them a logarithmic blend

    void Reflect(Reflector& r) override;

    // Screen pixels per canvas unit on a screen of this size.
    float ScaleFactorFor(Vector2 screenSize) const;
    // The factor that matches a reference resolution to a screen: 2 to the power of the blend (by `match`,
    // kept in 0..1) of the width's and the height's base-two logarithmic ratios. Blending the logarithms
    // keeps a screen twice as wide and half as high at factor 1 for match 0.5. A reference without area
    // gives 1.
    static float MatchWidthOrHeight(Vector2 screenSize, Vector2 reference, float match);
};

}  // namespace Engine

ENGINE_ENUM(Engine::CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
ENGINE_ENUM(Engine::CanvasScaler::ScreenMatchMode, MatchWidthOrHeight)
