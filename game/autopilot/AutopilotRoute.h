// The ordered route markers of one level, read by the autopilot and checked by the level validator.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/autopilot/RouteMarker.h"

namespace Quillfen::Game::Autopilot {

class AutopilotRoute final : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<RouteMarker>> markers;

    void Reflect(Engine::Reflector& r) override;
};

}  // namespace Quillfen::Game::Autopilot
