// A component state machine over an authored, ordered list of state components: exactly one state is
// current (enabled and entered); transitions exit the current state and enter the next one.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "framework/presentation/statemachine/State.h"

namespace Quillfen::Vessant::StateMachine {

class StateMachine : public Engine::Behaviour {
public:
    // The states in transition order (authored). The machine refers to them; the scene owns them.
    std::vector<Engine::Ref<State>> states;

    void Reflect(Engine::Reflector& r) override;

    // The state at the current position; null when the position is outside the list or the entry is absent.
    State* CurrentState() const;

    // The next state of the list, the first after the last.
    void TransitionToNextState();
    // The state at `index`. The index is stored before the old state exits, so inside its OnExit
    // CurrentState() is already the new state. An index outside the list, or an absent entry, is refused
    // before anything changes.
    void TransitionAt(int index);
    // The first entry of the list that is `state`; raises Engine::Exception
    // "Given State does not exist in StateMachine!" when the list does not hold it.
    void TransitionTo(const State& state);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _currentStateIndex = 0;
    bool _started = false;
};

}  // namespace Quillfen::Vessant::StateMachine
