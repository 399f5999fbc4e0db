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

    // The joystick read: the authored one, else the play menu's (found when first needed).
    Engine::Joystick* CurrentJoystick() const { return _joystick.get(); }

protected:
    // Usually unset: the menus live in the game scene, which a level's reference cannot reach, so the
    // joystick is found at run time; an authored reference is used as it is.
    Engine::Ref<Engine::Joystick> _joystick;

private:
    // The joystick of the play menu in the loaded scenes (inactive ones included, as the menu may be
    // hidden while a level comes into play), else any joystick there; null when there is none.
    static Engine::Joystick* FindJoystick();
};

}  // namespace Quillfen::Game
