// Moving the player's respawn point to a checkpoint.
#include "game/enemies/PlayerRespawnCollider.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/characters/Character.h"
#include "game/core/Required.h"

// Records the checkpoint's position as the respawn point of an entering object tagged "Player",
// which must carry a Character.
ENGINE_REGISTER_COMPONENT(PlayerRespawnCollider, Engine::Behaviour);

void PlayerRespawnCollider::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    const Engine::Vector3 position = transform().position();
    // A checkpoint at (4, 7, -2) stores (4, 1, -2).
    Quillfen::Game::Core::Required(other.GetComponent<Quillfen::Game::Character>()).RespawnPos = {
        position.x, 1, position.z};
}
