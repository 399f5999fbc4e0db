// The level's enemy manager: keeps the rivals and the target islands, times the respawns of dead
// characters (greyed out while they wait), drops free logs at the rivals' feet in turn, and stops all of
// it when the player reaches the level end.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Material.h"
#include "engine/runtime/Domain.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/core/PlayerReachedLevelEnd.h"

namespace Quillfen::Game {

class Character;
class EnemyCharacter;
class PlayerCharacter;

class EnemyManager : public Engine::Behaviour {
public:
    // Where rivals carry their logs; entry 1 is where a rival heads after reaching its first one.
    std::vector<Engine::Ref<Engine::Transform>> targetIslandList;
    // The rivals: authored entries, then every active EnemyCharacter of the scene found before the first
    // frame.
    std::vector<Engine::Ref<Character>> enemyList;

    // The live manager of the current level; empty when there is none (or it was destroyed).
    static Engine::Ref<EnemyManager> Instance() { return *s_instance; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Start the respawn routines of a rival and of the player; a disabled manager (the level has ended)
    // starts none.
    void EnemyDied(EnemyCharacter& enemyCharacter);
    void PlayerDied(PlayerCharacter& playerCharacter);

    // On the level end: no rival stays grey, every routine stops and the manager switches itself off.
    void DisableManager(const Engine::Object* sender, PlayerReachedLevelEnd e);

    float EnemyRespawnTime() const { return _enemyRespawnTime; }
    Engine::Material* DeadEnemyGreyMat() const { return _deadEnemyGreyMat; }

protected:
    Engine::Routine GiveLogsRandomly();
    Engine::Routine RespawnPlayer(Engine::Ref<PlayerCharacter> playerCharacter);
    Engine::Routine SpawnNewEnemy(Engine::Ref<EnemyCharacter> enemyCharacter);

    float _enemyRespawnTime = 0;
    Engine::Material* _deadEnemyGreyMat = nullptr;
    Engine::Template* _logPrefab = nullptr;

private:
    inline static Engine::DomainStatic<Engine::Ref<EnemyManager>> s_instance;
};

}  // namespace Quillfen::Game
