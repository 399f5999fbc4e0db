// Target-point movement of the rival characters.
#include "game/movement/EnemyMovement.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

namespace Quillfen::Game {

namespace {
// Closer than this the enemy counts as arrived and stands still.
constexpr float kArrivalDistance = 0.09f;
}  // namespace

ENGINE_REGISTER_COMPONENT(EnemyMovement, Movement);

void EnemyMovement::Reflect(Engine::Reflector& r) {
    Movement::Reflect(r);
    r.Field("currentMoveTarget", currentMoveTarget);
}

void EnemyMovement::SetMoveDirection() {
    const Engine::Vector3 position = transform().position();
    currentMoveTarget.y = position.y;
    const Engine::Vector3 offset = currentMoveTarget - position;
    const float distance = glm::length(offset);
    moveDirection = distance > 0 ? offset / distance : Engine::Vectors::zero;
    if (distance < kArrivalDistance) moveDirection = Engine::Vectors::zero;
}

}  // namespace Quillfen::Game
