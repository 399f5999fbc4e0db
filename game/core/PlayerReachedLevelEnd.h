// Game event: the player has entered the level-end volume. The sender is the volume's component.
#pragma once

namespace Quillfen::Game {

struct PlayerReachedLevelEnd {};

}  // namespace Quillfen::Game
