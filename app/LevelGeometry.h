// Checks a level's islands against what the game and the level generator rely on: islands that do not
// overlap, every water crossing of the autopilot route bridgeable with blocks on grid row -1, every chest
// on an island the route reaches, and the level-end volume on the island where the route finishes.
#pragma once

#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace App {

// One line per fault (without the level's name); empty when the islands hold every invariant.
std::vector<std::string> CheckLevelGeometry(Engine::GameObject& level);

struct LevelMeasure {
    int islands = 0;
    std::vector<int> gaps;  // bridge blocks of each water crossing along the route, in its order
    int rivals = 0;
};

// What a level is made of, for the levels report.
LevelMeasure MeasureLevel(Engine::GameObject& level);

}  // namespace App
