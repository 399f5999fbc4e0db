// Showing and hiding the success screen.
#include "game/flow/SuccessState.h"

#include "engine/data/TypeRegistry.h"
#include "game/ui/SuccessMenu.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(SuccessState, Engine::Behaviour);

void SuccessState::OnEnter() {
    UI::SuccessMenu::Open();
}

void SuccessState::OnExit() {
    UI::SuccessMenu::Close();
}

}  // namespace Quillfen::Game
