// The game state of the success screen, which stays until one of its buttons loads a level.
#pragma once

#include "framework/presentation/statemachine/State.h"

namespace Quillfen::Game {

class SuccessState : public Vessant::StateMachine::State {
protected:
    void OnEnter() override;
    void OnExit() override;
};

}  // namespace Quillfen::Game
