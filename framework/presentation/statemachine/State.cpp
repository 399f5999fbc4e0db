// Binding, entering and exiting a state.
#include "framework/presentation/statemachine/State.h"

#include "framework/presentation/statemachine/StateMachine.h"

namespace Quillfen::Vessant::StateMachine {

// Keeps the component's enabled flag in step with the hooks: it is already on when OnEnter runs
// and already off when OnExit runs.
void State::Setup(::Quillfen::Vessant::StateMachine::StateMachine& stateMachine) {
    StateMachine = &stateMachine;
    SetEnabled(false);
}

void State::Enter() {
    SetEnabled(true);
    OnEnter();
}

void State::Exit() {
    SetEnabled(false);
    OnExit();
}

}  // namespace Quillfen::Vessant::StateMachine
