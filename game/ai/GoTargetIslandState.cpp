// The target-island trip of a rival and what its arrival changes.
#include "game/ai/GoTargetIslandState.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"
#include "game/ai/RivalQueries.h"
#include "game/enemies/EnemyManager.h"

namespace Quillfen::Game {

// Sends a rival with enough logs and a set haveNewWeapon flag to its target island, and walks it
// back if it falls short. Do starts WalkTargetIsland as a routine on the caller, and that routine
// steers by writing the movement's currentMoveTarget. PreConditionsMet has to hold before Do,
// because the routine uses the target island without testing it again. Both ways out of the
// routine end in RequestNewChoice.
ENGINE_REGISTER_ASSET(GoTargetIslandState, EnemyAIState);

using namespace RivalQueries;

namespace {
constexpr float kApproachDistance = 1;
constexpr float kArrivedDistance = 2;
constexpr float kSettleTime = 0.3f;
constexpr float kStandTime = 1;
}  // namespace

void GoTargetIslandState::Reflect(Engine::Reflector& r) {
    EnemyAIState::Reflect(r);
    r.Field("_minRequiredWoodLog", _minRequiredWoodLog);
}

bool GoTargetIslandState::PreConditionsMet(Character character) {
    return CarriedLogs(character) >= _minRequiredWoodLog && EnemyCharacterOf(character).TargetIsland &&
           AIOf(character).haveNewWeapon;
}

void GoTargetIslandState::Do(Character character) {
    character.caller->StartRoutine(WalkTargetIsland(character));
}

void GoTargetIslandState::Stop(Character character) {
    character.caller->StopAllRoutines();
}

Engine::Routine GoTargetIslandState::WalkTargetIsland(Character character) {
    const Engine::Vector3 startPos = PositionOf(character);
    EnemyCharacter& enemy = EnemyCharacterOf(character);
    const Engine::Vector3 island = enemy.TargetIsland->position();
    const Engine::Vector3 targetPos{island.x, 1, island.z};
    EnemyMovement& movement = MovementOf(character);
    movement.currentMoveTarget = targetPos;

    // Running out of logs ends the walk too, so a rival that sets off with none leaves this loop
    // at once.
    while (DistanceTo(character, targetPos) > kApproachDistance && CarriedLogs(character) >= 1)
        co_await Engine::NextFrame();
    co_await Engine::WaitSeconds(kSettleTime);
    StopRival(character);
    co_await Engine::WaitSeconds(kStandTime);

    // The limit is wider than the approach distance: a rival that drifts from 0.9 to 1.5 while
    // settling still counts as arrived, while one whose logs ran out at 6 turns back.
    if (DistanceTo(character, targetPos) < kArrivedDistance) {
        // Clearing the flag makes PreConditionsMet fail until it is set again; a trip that falls
        // short keeps it.
        AIOf(character).haveNewWeapon = false;
        Engine::Ref<EnemyManager> manager = EnemyManager::Instance();
        if (manager && manager->targetIslandList.size() >= 2) {
            enemy.TargetIsland = manager->targetIslandList[1];
        } else {
            Engine::Log::Warning(
                "GoTargetIslandState: fewer than two target islands are listed; {} keeps its target island",
                character.caller->gameObject().name());
        }
        enemy.RespawnPos = PositionOf(character);
        RequestNewChoice(character);
        co_return;
    }

    movement.currentMoveTarget = startPos;
    while (DistanceTo(character, startPos) > kApproachDistance) co_await Engine::NextFrame();
    RequestNewChoice(character);
}

}  // namespace Quillfen::Game
