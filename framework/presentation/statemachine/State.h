// A state of a component state machine: a behaviour that is enabled exactly while it is the machine's
// current state, and is told when it becomes current and when it stops being current.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Quillfen::Vessant::StateMachine {

class StateMachine;

class State : public Engine::Behaviour {
public:
    // Binds the state to its machine and disables it; the machine calls this on its creation.
    void Setup(::Quillfen::Vessant::StateMachine::StateMachine& stateMachine);
    // Enables the component, then OnEnter.
    void Enter();
    // Disables the component, then OnExit.
    void Exit();

protected:
    // The machine that owns this state; concrete states move it on with TransitionToNextState().
    Engine::Ref<::Quillfen::Vessant::StateMachine::StateMachine> StateMachine;

    // The state has become current.
    virtual void OnEnter() = 0;
    // The state has stopped being current.
    virtual void OnExit() = 0;
};

}  // namespace Quillfen::Vessant::StateMachine
