// Checks one instantiated level for what the game and the autopilot rely on: layers and tags, target
// islands, podium spots, bridge grid cells, a block template that is walkable the moment it is placed,
// rivals with every reference set, and an autopilot route.
#pragma once

#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace App {

// One line per fault, each starting with `levelName`; empty when the level holds every invariant.
std::vector<std::string> ValidateLevel(Engine::GameObject& level, const std::string& levelName);

}  // namespace App
