// A point of a level's autopilot route, authored in the level: where to gather wood, where the next
// island is, an optional chest stop and the level end.
#pragma once

#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Quillfen::Game::Autopilot {

enum class RouteStep { Gather, Cross, Chest, Finish };

class RouteMarker final : public Engine::Behaviour {
public:
    RouteStep step = RouteStep::Gather;
    // Gather: the logs to carry before moving on (a Cross needs one a grid cell of water).
    int logs = 0;
    // Gather: how far from the marker the logs are searched for.
    float radius = 4.0f;

    void Reflect(Engine::Reflector& r) override;
};

}  // namespace Quillfen::Game::Autopilot

ENGINE_ENUM(Quillfen::Game::Autopilot::RouteStep, Gather, Cross, Chest, Finish)
