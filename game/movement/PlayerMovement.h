// The player's movement: the desired direction comes straight from the on-screen joystick, in world axes.
#pragma once

#include "engine/ui/Joystick.h"
#include "game/movement/Movement.h"

namespace Quillfen::Game {

class PlayerMovement : public Movement {
public:
    void Reflect(Engine::Reflector& r) override;
    // (Horizontal, 0, Vertical): the camera's orientation is not taken into account.
    void SetMoveDirection() override;

protected:
    Engine::Ref<Engine::Joystick> _joystick;
};

}  // namespace Quillfen::Game
