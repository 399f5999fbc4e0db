// Game event: a weapon chest has opened for the player. The sender is the chest.
#pragma once

namespace Quillfen::Game {

struct PlayerGetsNewWeapon {};

}  // namespace Quillfen::Game
