// Death and respawn of a rival.
#include "game/characters/EnemyCharacter.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/EnemyAI.h"
#include "game/core/Required.h"
#include "game/enemies/EnemyManager.h"

namespace Quillfen::Game {

// Takes a rival out of play at death and puts it back at respawn. CharacterDeadEvents switches off
// the AI, the damage dealer and the movement and hands the rival to the enemy manager, whose timed
// routine later calls DisableMeshObject and then RespawnCharacter to switch the parts on again.
ENGINE_REGISTER_COMPONENT(EnemyCharacter, Character);

void EnemyCharacter::Reflect(Engine::Reflector& r) {
    Character::Reflect(r);
    r.Field("_myAI", _myAI);
    r.Field("_damageDealerObject", _damageDealerObject);
    r.Field("_myMovement", _myMovement);
    r.Field("_myMeshObject", _myMeshObject);
    r.Field("TargetIsland", TargetIsland);
}

void EnemyCharacter::GetNewWeapon(Engine::GameObject& weaponObj) {
    // Runs first, so the label shows characterLevel as the base call leaves it.
    Character::GetNewWeapon(weaponObj);
    myLevelText->SetLevel(characterLevel);
}

void EnemyCharacter::CharacterDeadEvents() {
    _myAI->SetEnabled(false);
    _myDamageDealer->DamageablesInRange.clear();
    _damageDealerObject->SetActive(false);
    Core::Required(GetComponent<Engine::Rigidbody>()).SetVelocity(Engine::Vectors::zero);
    _myMovement->moveDirection = Engine::Vectors::zero;
    // Aiming at its own position leaves no old destination to walk to when RespawnCharacter
    // enables the movement again.
    _myMovement->currentMoveTarget = transform().position();
    _myMovement->SetEnabled(false);
    EnemyManager::Instance()->EnemyDied(*this);
}

void EnemyCharacter::RespawnCharacter() {
    Character::RespawnCharacter();
    _myMeshObject->SetActive(true);
    _myAI->SetEnabled(true);
    _damageDealerObject->SetActive(true);
    _myMovement->SetEnabled(true);
}

void EnemyCharacter::DisableMeshObject() {
    _myMeshObject->SetActive(false);
}

}  // namespace Quillfen::Game
