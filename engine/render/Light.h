// A light of the scene: directional (a sun, by its rotation) or point (by its position and range).
#pragma once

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
};

}  // namespace Engine

ENGINE_ENUM(Engine::LightType, Directional, Point)
