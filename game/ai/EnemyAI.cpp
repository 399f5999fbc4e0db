// The per-frame step and the weighted random choice of a rival's behaviour.
#include "game/ai/EnemyAI.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/services/Random.h"
#include "game/core/Required.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(EnemyAI, Engine::Behaviour);

void EnemyAI::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("states", states);
    r.Field("mustDoState", mustDoState);
    r.Field("nextDetermination", nextDetermination);
    r.Field("_currentState", _currentState);
    r.Field("haveNewWeapon", haveNewWeapon);
}

void EnemyAI::Awake() {
    character = EnemyAIState::Character(this, &transform());
}

void EnemyAI::Update() {
    UpdateCurrentState();
}

void EnemyAI::UpdateCurrentState() {
    if (mustDoState && mustDoState->PreConditionsMet(character)) {
        mustDoState->Do(character);
        return;
    }
    if (nextDetermination <= Engine::Time::time()) DetDetermineNextState();
}

void EnemyAI::DetDetermineNextState() {
    if (_currentState) _currentState->Stop(character);

    _candidates.clear();
    for (EnemyAIState* state : states)
        if (Core::Required(state).PreConditionsMet(character)) _candidates.push_back(state);

    float total = 0;
    for (const EnemyAIState* candidate : _candidates) total += candidate->probability;
    float r = Engine::Random::Range(0.f, total);

    // With no candidate (or r left above 0 by rounding) nothing is chosen; nextDetermination stays in the
    // past, so the whole choice runs again next frame.
    for (EnemyAIState* candidate : _candidates) {
        r -= candidate->probability;
        if (r <= 0) {
            nextDetermination =
                Engine::Time::time() + Engine::Random::Range(candidate->minDuration, candidate->maxDuration);
            _currentState = candidate;
            candidate->Do(character);
            break;
        }
    }
}

}  // namespace Quillfen::Game
