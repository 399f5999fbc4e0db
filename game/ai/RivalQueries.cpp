// Lookups on the rival a behaviour drives.
#include "game/ai/RivalQueries.h"

#include <array>

#include "engine/physics/Physics.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "game/core/Required.h"

namespace Quillfen::Game::RivalQueries {

// Turns a behaviour's Character into the components and numbers the behaviours work with. The
// component lookups start at the caller and pass through Core::Required, so they hand out
// references and callers do no null checks of their own.
int LayerMask(std::string_view name) {
    return static_cast<int>(Engine::LayerNames::GetMask({name}));
}

// One slot is enough, since the answer is only whether the count is above zero, not which collider
// was found.
bool AnyInSphere(const Engine::Vector3& center, float radius, int layerMask) {
    std::array<Engine::Collider*, 1> first{};
    return Engine::Physics::OverlapSphereNonAlloc(center, radius, first, layerMask) > 0;
}

EnemyMovement& MovementOf(const EnemyAIState::Character& character) {
    return Core::Required(character.caller->GetComponent<EnemyMovement>());
}

EnemyAI& AIOf(const EnemyAIState::Character& character) {
    return Core::Required(character.caller->GetComponent<EnemyAI>());
}

EnemyCharacter& EnemyCharacterOf(const EnemyAIState::Character& character) {
    return Core::Required(character.caller->GetComponent<EnemyCharacter>());
}

int CarriedLogs(const EnemyAIState::Character& character) {
    return static_cast<int>(
        Core::Required(character.caller->gameObject().GetComponentInChildren<PlayerStack>())
            .StackList.size());
}

// Setting the time of the next determination to now makes it due immediately instead of at its
// scheduled moment.
void RequestNewChoice(const EnemyAIState::Character& character) {
    AIOf(character).nextDetermination = Engine::Time::time();
}

}  // namespace Quillfen::Game::RivalQueries
