// Joystick-driven movement of the player character.
#include "game/movement/PlayerMovement.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "game/ui/PlayMenu.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(PlayerMovement, Movement);

void PlayerMovement::Reflect(Engine::Reflector& r) {
    Movement::Reflect(r);
    r.Field("_joystick", _joystick);
}

Engine::Joystick* PlayerMovement::FindJoystick() {
    if (auto* menu = UI::PlayMenu::Instance())
        if (auto* found = menu->GetComponentInChildren<Engine::Joystick>(true)) return found;
    return Engine::FindObjectOfType<Engine::Joystick>(true);
}

void PlayerMovement::SetMoveDirection() {
    // Looked up again once the one found is gone (the game scene reloaded); without any joystick the
    // empty reference raises the null-reference error like any unset editor reference.
    if (!_joystick) _joystick = FindJoystick();
    moveDirection =
        Engine::Vectors::forward * _joystick->Vertical() + Engine::Vectors::right * _joystick->Horizontal();
}

}  // namespace Quillfen::Game
