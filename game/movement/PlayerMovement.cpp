// Joystick-driven movement of the player character.
#include "game/movement/PlayerMovement.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(PlayerMovement, Movement);

void PlayerMovement::Reflect(Engine::Reflector& r) {
    Movement::Reflect(r);
    r.Field("_joystick", _joystick);
}

void PlayerMovement::SetMoveDirection() {
    moveDirection =
        Engine::Vectors::forward * _joystick->Vertical() + Engine::Vectors::right * _joystick->Horizontal();
}

}  // namespace Quillfen::Game
