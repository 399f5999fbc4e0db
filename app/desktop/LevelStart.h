// Brings a chosen level into play after start-up, as the screenshot command and the renderer benchmark
// need it: waits for the first level, then loads the asked one by its index in the level database.
#pragma once

#include <optional>

namespace Engine {
class Runtime;
}

namespace App::Desktop {

enum class LevelStart { InPlay, NoLevel, OutOfRange, Interrupted };

// Runs frames of a started runtime until a level is in play (its autopilot route there, no success menu),
// then, when `level` differs from it, loads that level and waits for it. `levelCount` receives the size of
// the level database (0 when none was found).
LevelStart StartLevel(Engine::Runtime& runtime, std::optional<int> level, int& levelCount);

}  // namespace App::Desktop
