// Project-wide settings from assets/ProjectSettings.json: layers, tags, the layer collision matrix,
// physics constants and the ordered scene list. The asset database loads and applies them at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflector.h"

namespace Engine {

struct ProjectSettings {
    // The ranges a settings file may use: outside them a frame would never end or the physics explode.
    static constexpr float MinimumFixedTimestep = 0.0001f;
    static constexpr float MaximumFixedTimestep = 1.0f;
    static constexpr float MaximumGravity = 1000.0f;

    std::array<std::string, 32> layers{};
    std::vector<std::string> tags;
    // collisionMasks[a] has bit b set when layer a collides with layer b (kept symmetric).
    std::array<std::uint32_t, 32> collisionMasks;
    float fixedTimestep = 0.02f;
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    std::vector<std::string> scenes;  // scene paths in list order

    // The built-in layers and tags, every layer pair colliding.
    ProjectSettings();
    bool LayersCollide(int a, int b) const { return (collisionMasks[a] >> b) & 1u; }
    void SetLayersCollide(int a, int b, bool collide);

    // Reads the settings file; `file` names it in messages. Raises Engine::Exception on bad data:
    //   {"layers": [32 names, "" for unnamed], "tags": ["Player", ...],
    //    "layerCollisionMatrix": {"ignore": [["Wood", "Player"], ...]},
    //    "fixedTimestep": 0.02, "gravity": [0, -9.81, 0], "queriesHitTriggers": true,
    //    "scenes": ["Scenes/Splash", "Scenes/Game"]}
    static ProjectSettings FromJson(const Json& document, const std::string& file);
    Json ToJson() const;
    // Puts the layer names and tags into LayerNames and the fixed step into the current runtime's clock.
    void Apply() const;

    // The settings of the current runtime (the built-in defaults until a settings file is loaded).
    static ProjectSettings& Current();
};

}  // namespace Engine
