// What the rival behaviours read from and write to the rival they drive: its movement, its carried logs,
// its level and the early-choice request, plus the layer masks of the physics queries.
#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/LayerNames.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyAIState.h"
#include "game/characters/EnemyCharacter.h"
#include "game/movement/EnemyMovement.h"
#include "game/stack/PlayerStack.h"

namespace Quillfen::Game::RivalQueries {

// The query mask of a named layer; 0 (matches nothing) when the project has no such layer.
int LayerMask(std::string_view name);
// Whether any collider of the mask touches the sphere; allocates nothing (decisions ask every frame).
bool AnyInSphere(const Engine::Vector3& center, float radius, int layerMask);

EnemyMovement& MovementOf(const EnemyAIState::Character& character);
EnemyAI& AIOf(const EnemyAIState::Character& character);
EnemyCharacter& EnemyCharacterOf(const EnemyAIState::Character& character);
// The number of logs the rival carries (its PlayerStack sits on it or one of its children).
int CarriedLogs(const EnemyAIState::Character& character);

inline Engine::Vector3 PositionOf(const EnemyAIState::Character& character) {
    return character.chracterTransform->position();
}
inline float DistanceTo(const EnemyAIState::Character& character, const Engine::Vector3& point) {
    return glm::distance(PositionOf(character), point);
}
// Writing its own position as the target stops the rival.
inline void StopRival(const EnemyAIState::Character& character) {
    MovementOf(character).currentMoveTarget = PositionOf(character);
}
// The rival's EnemyAI chooses again on its next frame.
void RequestNewChoice(const EnemyAIState::Character& character);

}  // namespace Quillfen::Game::RivalQueries
