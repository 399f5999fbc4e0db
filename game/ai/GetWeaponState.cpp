// The chest trip of the weapon behaviour.
#include "game/ai/GetWeaponState.h"

#include <limits>

#include "engine/core/Text.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"
#include "game/ai/RivalQueries.h"
#include "game/chests/WeaponChest.h"

namespace Quillfen::Game {

// Sends a rival on a round trip to a weapon chest. PreConditionsMet checks the logs, the weapon
// flag and the surroundings; Do then starts one routine that filters the chests by level, walks to
// the nearest, pauses, returns to the starting point and asks for a new choice. The list of found
// colliders belongs to the asset and is shared between rivals, while the rest of the trip's state
// is local to the routine.
ENGINE_REGISTER_ASSET(GetWeaponState, EnemyAIState);

using namespace RivalQueries;

namespace {
constexpr float kArrivalDistance = 1;
constexpr float kSettleTime = 0.3f;
constexpr float kStandTime = 1;
}  // namespace

GetWeaponState::GetWeaponState() {
    _weaponMask = LayerMask("Weapon");
}

void GetWeaponState::OnLoaded() {
    _weaponMask = LayerMask("Weapon");
}

void GetWeaponState::Reflect(Engine::Reflector& r) {
    EnemyAIState::Reflect(r);
    r.Field("_minRequiredWoodLog", _minRequiredWoodLog);
}

bool GetWeaponState::PreConditionsMet(Character character) {
    // The minimum is inclusive: with a requirement of 5, five logs pass and four do not.
    if (CarriedLogs(character) < _minRequiredWoodLog) return false;
    const EnemyAI& ai = AIOf(character);
    if (ai.haveNewWeapon) return false;
    // Looser than the routine's own filter: a collider without a chest, or a chest closed to this
    // level, also passes here.
    if (!AnyInSphere(PositionOf(character), ChestSearchRadius, _weaponMask)) return false;
    Engine::Log::Info("my name: {} My weapon: {}", character.caller->gameObject().name(),
                      Engine::ToText(ai.haveNewWeapon));
    return true;
}

void GetWeaponState::Do(Character character) {
    character.caller->StartRoutine(WalkRandomWeaponIsland(character));
}

void GetWeaponState::Stop(Character character) {
    character.caller->StopAllRoutines();
}

Engine::Routine GetWeaponState::WalkRandomWeaponIsland(Character character) {
    const Engine::Vector3 startPos = PositionOf(character);
    EnemyMovement& movement = MovementOf(character);

    // Refilled and read without a suspension in between, so another rival's search on the same
    // asset can't change the list midway.
    _weaponIslands.clear();
    for (Engine::Collider* collider :
         Engine::Physics::OverlapSphere(startPos, ChestSearchRadius, _weaponMask))
        _weaponIslands.emplace_back(collider);

    // The chests that would still open for this rival, in query order. A collider on the chest layer
    // without a chest is not a destination.
    const float level = static_cast<float>(EnemyCharacterOf(character).characterLevel);
    std::vector<Engine::Ref<Engine::Transform>> availableIslands;
    for (const auto& collider : _weaponIslands) {
        const auto* chest = collider->gameObject().GetComponent<WeaponChest>();
        // Strictly greater: a chest with limit 3 counts for a rival of level 2 but not of level 3.
        if (chest && chest->MaksLevelToOpenChest > level)
            availableIslands.emplace_back(&collider->transform());
    }
    // Possible although the precondition held; asking for a new choice spares the rival from
    // idling through its drawn run time.
    if (availableIslands.empty() || !availableIslands.front()) {
        RequestNewChoice(character);
        co_return;
    }

    Engine::Vector3 nearest{0, 0, 0};
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const auto& island : availableIslands) {
        if (!island) continue;
        const Engine::Vector3 position = island->position();
        if (const float d = DistanceTo(character, position); d < nearestDistance) {
            nearestDistance = d;
            nearest = position;
        }
    }
    const Engine::Vector3 targetPos{nearest.x, 1, nearest.z};
    movement.currentMoveTarget = targetPos;
    // Running out of logs also ends the walk, wherever the rival is; the pauses and the way back
    // still follow.
    while (DistanceTo(character, targetPos) > kArrivalDistance && CarriedLogs(character) >= 1)
        co_await Engine::NextFrame();

    // The target stays set during this wait, so the rival is stopped only 0.3 seconds after the
    // loop ends.
    co_await Engine::WaitSeconds(kSettleTime);
    StopRival(character);
    co_await Engine::WaitSeconds(kStandTime);

    movement.currentMoveTarget = startPos;
    while (DistanceTo(character, startPos) > kArrivalDistance) co_await Engine::NextFrame();
    // Comes last because the next choice begins by calling Stop, which ends the routines on this
    // rival.
    RequestNewChoice(character);
}

}  // namespace Quillfen::Game
