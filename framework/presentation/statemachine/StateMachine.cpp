// Entering, exiting and moving between the states of a state machine.
#include "framework/presentation/statemachine/StateMachine.h"

#include "engine/core/Exception.h"
#include "engine/data/TypeRegistry.h"
#include "framework/core/diagnostics/VessantException.h"

namespace Quillfen::Vessant::StateMachine {

using Common::Core::VessantCommonException;

void StateMachine::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("states", states);
}

State* StateMachine::CurrentState() const {
    if (_currentStateIndex < 0 || _currentStateIndex >= static_cast<int>(states.size())) return nullptr;
    return states[static_cast<size_t>(_currentStateIndex)].get();
}

void StateMachine::Awake() {
    for (auto& state : states) state->Setup(*this);
}

void StateMachine::Start() {
    _started = true;
    if (State* current = CurrentState()) current->Enter();
}

void StateMachine::OnEnable() {
    // The first enabling comes before the first frame; Start enters the first state.
    if (!_started) return;
    if (State* current = CurrentState()) current->Enter();
}

void StateMachine::OnDisable() {
    // Also before the machine started: the state at the current position exits though it never entered.
    // When the machine goes down with its scene the states are already marked destroyed but still exist
    // until the tear-down ends, and the current one is told that it exits.
    if (_currentStateIndex < 0 || _currentStateIndex >= static_cast<int>(states.size())) return;
    const Engine::Ref<State>& current = states[static_cast<size_t>(_currentStateIndex)];
    if (current.Raw() && current.Token() && !current.Token()->freed) current.Raw()->Exit();
}

void StateMachine::TransitionToNextState() {
    const int count = static_cast<int>(states.size());
    TransitionAt(count == 0 ? 0 : (_currentStateIndex + 1) % count);
}

void StateMachine::TransitionAt(int index) {
    if (index < 0 || index >= static_cast<int>(states.size()))
        throw VessantCommonException::FromArgumentOutOfRange("index", index);
    State& next = *states[static_cast<size_t>(index)];  // an absent entry raises before anything changes
    State* previous = CurrentState();
    _currentStateIndex = index;
    if (previous) previous->Exit();
    next.Enter();
}

void StateMachine::TransitionTo(const State& state) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].get() == &state) {
            TransitionAt(static_cast<int>(i));
            return;
        }
    throw Engine::Exception("Given State does not exist in StateMachine!");
}

ENGINE_REGISTER_COMPONENT(StateMachine, Engine::Behaviour);

}  // namespace Quillfen::Vessant::StateMachine
