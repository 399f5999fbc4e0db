// Death and respawn of the player's character.
#include "game/characters/PlayerCharacter.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Required.h"
#include "game/enemies/EnemyManager.h"

namespace Quillfen::Game {

// Shuts the player's character down at death and restores it at respawn. CharacterDeadEvents
// empties and deactivates the damage dealer, stops body and movement, then reports to the enemy
// manager, whose routine calls RespawnCharacter after its wait.
ENGINE_REGISTER_COMPONENT(PlayerCharacter, Character);

void PlayerCharacter::Reflect(Engine::Reflector& r) {
    Character::Reflect(r);
    r.Field("_damageDealerObject", _damageDealerObject);
    r.Field("_myMovement", _myMovement);
    r.Field("_myMeshObject", _myMeshObject);
}

void PlayerCharacter::GetNewWeapon(Engine::GameObject& weaponObj) {
    Character::GetNewWeapon(weaponObj);
    // The player's label runs one behind the stored level: characterLevel 3 reads "Lv. 2".
    myLevelText->SetLevel(characterLevel - 1);
}

void PlayerCharacter::CharacterDeadEvents() {
    Core::Required(_damageDealerObject->GetComponent<DamageDealer>()).DamageablesInRange.clear();
    _damageDealerObject->SetActive(false);
    Core::Required(GetComponent<Engine::Rigidbody>()).SetVelocity(Engine::Vectors::zero);
    _myMovement->moveDirection = Engine::Vectors::zero;
    _myMovement->SetEnabled(false);
    // A live manager must exist here; a disabled one starts no respawn, so the character stays
    // down.
    EnemyManager::Instance()->PlayerDied(*this);
}

void PlayerCharacter::RespawnCharacter() {
    Character::RespawnCharacter();
    _myMeshObject->SetActive(true);
    _damageDealerObject->SetActive(true);
    _myMovement->SetEnabled(true);
}

}  // namespace Quillfen::Game
