// A light of the scene: directional (a sun, by its rotation) or point (by its position and range).
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class LightType { Directional, Point };

class Light final : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;  // point lights only
    bool shadows = false;

    void Reflect(Reflector& r) override;

    // Enabled lights on active objects, in creation order.
    static const std::vector<Light*>& allLights();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine

ENGINE_ENUM(Engine::LightType, Directional, Point)
