// Authored fields of every rival behaviour.
#include "game/ai/EnemyAIState.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

namespace Quillfen::Game {

// Registers the behaviours' common base and lists the authored numbers that EnemyAI's choice works
// with.
ENGINE_REGISTER_ASSET(EnemyAIState, Engine::Asset);

// Pure in the class, yet a body is required because derived destructors call it.
EnemyAIState::~EnemyAIState() = default;

void EnemyAIState::Reflect(Engine::Reflector& r) {
    r.Field("minDuration", minDuration);
    r.Field("maxDuration", maxDuration);
    r.Field("probability", probability);
}

}  // namespace Quillfen::Game
