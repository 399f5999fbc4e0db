// Game event: the level-end screen has been held long enough; the success screen comes next. The sender
// is the level-end state.
#pragma once

namespace Quillfen::Game {

struct PlayerCompletedLevel {};

}  // namespace Quillfen::Game
