// A rival character: at death its AI, attack and movement stop and the enemy manager times its respawn;
// it carries its logs to TargetIsland.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/characters/Character.h"
#include "game/movement/EnemyMovement.h"

namespace Quillfen::Game {

class EnemyAI;

class EnemyCharacter : public Character {
public:
    // The island the rival carries its logs to.
    Engine::Ref<Engine::Transform> TargetIsland;

    void Reflect(Engine::Reflector& r) override;

    void GetNewWeapon(Engine::GameObject& weaponObj) override;
    void RespawnCharacter() override;
    void CharacterDeadEvents() override;

    // Hides the visible model (halfway through the respawn wait).
    void DisableMeshObject();

protected:
    Engine::Ref<EnemyAI> _myAI;
    Engine::Ref<Engine::GameObject> _damageDealerObject;
    Engine::Ref<EnemyMovement> _myMovement;
    Engine::Ref<Engine::GameObject> _myMeshObject;
};

}  // namespace Quillfen::Game
