// The player's character: at death its attack, body and movement stop and the enemy manager times its
// respawn; its label shows one less than its stored level.
#pragma once

#include "engine/scene/GameObject.h"
#include "game/characters/Character.h"
#include "game/movement/PlayerMovement.h"

namespace Quillfen::Game {

class PlayerCharacter : public Character {
public:
    void Reflect(Engine::Reflector& r) override;

    void GetNewWeapon(Engine::GameObject& weaponObj) override;
    void RespawnCharacter() override;
    void CharacterDeadEvents() override;

protected:
    Engine::Ref<Engine::GameObject> _damageDealerObject;
    Engine::Ref<PlayerMovement> _myMovement;
    Engine::Ref<Engine::GameObject> _myMeshObject;
};

}  // namespace Quillfen::Game
