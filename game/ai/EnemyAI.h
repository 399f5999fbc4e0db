// A rival's decisions: at each due moment it stops the running behaviour, picks one of the behaviours
// whose preconditions hold by weighted random choice, starts it, and schedules the next choice after a
// random run time of the chosen behaviour. A behaviour asks for an early choice by writing the current
// game clock into nextDetermination.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/ai/EnemyAIState.h"

namespace Quillfen::Game {

class EnemyAI : public Engine::Behaviour {
public:
    // The behaviours to choose from, in authored order.
    std::vector<EnemyAIState*> states;
    // When set and its precondition holds, it is started every frame instead of any timed choice.
    EnemyAIState* mustDoState = nullptr;
    // Game-clock moment at or after which the next choice is made; 0 makes the first frame choose.
    float nextDetermination = 0;
    // Passed to every behaviour call: this component and its transform.
    EnemyAIState::Character character;
    // The rival holds a weapon it has not yet carried to its target island.
    bool haveNewWeapon = false;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Update() override;

    void UpdateCurrentState();
    void DetDetermineNextState();

    // The behaviour most recently started by the choice.
    EnemyAIState* CurrentState() const { return _currentState; }

protected:
    EnemyAIState* _currentState = nullptr;

private:
    std::vector<EnemyAIState*> _candidates;  // reused by every choice
};

}  // namespace Quillfen::Game
