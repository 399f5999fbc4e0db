// Project-wide settings from assets/ProjectSettings.json: layers, tags, the layer collision matrix,
// physics constants and the ordered scene list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct ProjectSettings {
    std::array<std::string, 32> layers{};
    std::vector<std::string> tags;
    // collisionMasks[a] has bit b set when layer a collides with layer b (kept symmetric).
    std::array<std::uint32_t, 32> collisionMasks;
    float fixedTimestep = 0.02f;
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    std::vector<std::string> scenes;  // scene paths in list order

    ProjectSettings() { collisionMasks.fill(0xFFFFFFFFu); }
    bool LayersCollide(int a, int b) const { return (collisionMasks[a] >> b) & 1u; }
    void SetLayersCollide(int a, int b, bool collide);

    // The settings of the current runtime (defaults until a settings file is loaded).
    static ProjectSettings& Current();
};

}  // namespace Engine
