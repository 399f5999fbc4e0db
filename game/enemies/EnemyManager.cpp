// Respawn timing, greying of dead characters and the log feeding of the rivals.
#include "game/enemies/EnemyManager.h"

#include "engine/data/Instantiate.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "framework/events/EventBus.h"
#include "game/characters/EnemyCharacter.h"
#include "game/characters/PlayerCharacter.h"
#include "game/core/Required.h"

namespace Quillfen::Game {

// Runs the level's timed work on rivals and player as routines of one shared manager. Start
// gathers the rivals and begins the log feeding; dying characters call EnemyDied or PlayerDied
// through Instance(), which starts a routine that greys them, waits and calls their
// RespawnCharacter. The level-end event stops the routines and disables the manager, after which
// further deaths start nothing.
ENGINE_REGISTER_COMPONENT(EnemyManager, Engine::Behaviour);

namespace {
using LevelEndBus = Vessant::Common::EventBus::EventBus<PlayerReachedLevelEnd>;
}

void EnemyManager::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_enemyRespawnTime", _enemyRespawnTime);
    r.Field("_deadEnemyGreyMat", _deadEnemyGreyMat);
    r.Field("_logPrefab", _logPrefab);
    r.Field("targetIslandList", targetIslandList);
    r.Field("enemyList", enemyList);
}

void EnemyManager::Awake() {
    // One manager per level: a second one removes its own component and leaves the first in charge.
    if (EnemyManager* live = s_instance->get(); live && live != this) {
        Engine::Destroy(*this);
        return;
    }
    *s_instance = this;
}

void EnemyManager::OnEnable() {
    LevelEndBus::AddListener({this, &EnemyManager::DisableManager});
}

void EnemyManager::OnDisable() {
    LevelEndBus::RemoveListener({this, &EnemyManager::DisableManager});
}

void EnemyManager::Start() {
    // The rivals must be listed before the feeding routine starts, because it ends at once on an
    // empty list.
    for (EnemyCharacter* enemy : Engine::FindObjectsOfType<EnemyCharacter>()) enemyList.emplace_back(enemy);
    StartRoutine(GiveLogsRandomly());
}

void EnemyManager::EnemyDied(EnemyCharacter& enemyCharacter) {
    // Once the level has ended the manager is off and nobody comes back.
    if (!enabled()) return;
    StartRoutine(SpawnNewEnemy(Engine::Ref<EnemyCharacter>(enemyCharacter)));
}

void EnemyManager::PlayerDied(PlayerCharacter& playerCharacter) {
    if (!enabled()) return;
    StartRoutine(RespawnPlayer(Engine::Ref<PlayerCharacter>(playerCharacter)));
}

void EnemyManager::DisableManager(const Engine::Object*, PlayerReachedLevelEnd) {
    // The respawn routines alone remember the replaced materials, so stopping them would otherwise
    // leave waiting rivals grey.
    for (const auto& enemy : enemyList) enemy->RevertOriginMat();
    StopAllRoutines();
    SetEnabled(false);
}

Engine::Routine EnemyManager::GiveLogsRandomly() {
    if (enemyList.empty()) {
        Engine::Log::Info("No enemy");
        co_return;
    }
    size_t i = 0;
    for (;;) {
        // Tested each turn because the list is public and may change during the waits; with 3
        // rivals i runs 0, 1, 2, 0.
        if (i >= enemyList.size()) i = 0;
        // A copy, since a reference into the vector could dangle if the list grows during a wait.
        const Engine::Ref<Character> rival = enemyList[i];
        // Health is tested once per turn: a rival that dies during its series still gets the rest of it.
        if (rival->Health() > 0) {
            const int count = Engine::Random::Range(1, 6);
            for (int k = 0; k < count; ++k) {
                Engine::Instantiate(Core::Required(_logPrefab), rival->transform().position(),
                                    Engine::IdentityRotation());
                // The wait also follows the last log: 3 logs drop at 0, 2 and 4 seconds, and the
                // pause between turns starts at 6.
                co_await Engine::WaitSeconds(2);
            }
        }
        co_await Engine::WaitSeconds(Engine::Random::Range(1.f, 5.f));
        ++i;
    }
}

Engine::Routine EnemyManager::RespawnPlayer(Engine::Ref<PlayerCharacter> playerCharacter) {
    // Read before the grey is set, or the grey itself would be put back after the respawn.
    Engine::Material* remembered = playerCharacter->mySkinMesh->sharedMaterial();
    playerCharacter->mySkinMesh->SetSharedMaterial(_deadEnemyGreyMat);
    // With _enemyRespawnTime 8 the player is back after 2 seconds, while a rival is hidden after 4
    // and back after 8.
    co_await Engine::WaitSeconds(_enemyRespawnTime * 0.25f);
    playerCharacter->RespawnCharacter();
    playerCharacter->mySkinMesh->SetSharedMaterial(remembered);
}

Engine::Routine EnemyManager::SpawnNewEnemy(Engine::Ref<EnemyCharacter> enemyCharacter) {
    Engine::Material* remembered = enemyCharacter->mySkinMesh->sharedMaterial();
    enemyCharacter->mySkinMesh->SetSharedMaterial(_deadEnemyGreyMat);
    co_await Engine::WaitSeconds(_enemyRespawnTime * 0.5f);
    enemyCharacter->DisableMeshObject();
    co_await Engine::WaitSeconds(_enemyRespawnTime * 0.5f);
    enemyCharacter->RespawnCharacter();
    enemyCharacter->mySkinMesh->SetSharedMaterial(remembered);
}

}  // namespace Quillfen::Game
