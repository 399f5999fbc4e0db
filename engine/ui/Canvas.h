// The root of a piece of UI drawn over the screen. Canvases are drawn and hit-tested by sorting order,
// the highest on top; inside a canvas later objects in the hierarchy lie on top of earlier ones.
#pragma once

#include <vector>

#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

    void Reflect(Reflector& r) override;

    // No enabled canvas above it in the hierarchy: it covers the screen and sorts on its own.
    bool isRootCanvas() const;
    // The top-most enabled canvas of its hierarchy (itself when it is a root canvas).
    const Canvas& rootCanvas() const;
    // Screen pixels per canvas unit: from an enabled CanvasScaler on the root canvas, else 1. A root
    // canvas's rectangle is the screen divided by it, so authored sizes are in the scaler's units.
    float scaleFactor() const;
    // Enabled canvases on active objects, in creation order.
    static const std::vector<Canvas*>& enabledCanvases();
    // Root canvases in hit-test order: the top-most first (higher sorting order first, then the newer).
    static void RootCanvasesTopFirst(std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine

ENGINE_ENUM(Engine::RenderMode, ScreenSpaceOverlay)
