// The tree walk, the cutting wait and the log collection of the cut-wood behaviour.
#include "game/ai/CutWoodState.h"

#include <limits>
#include <vector>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "game/ai/RivalQueries.h"

namespace Quillfen::Game {

// Runs the wood-cutting behaviour as two chained routines on the rival's EnemyAI. WalkToRandomTree
// picks the nearest tree, walks there and waits out the cutting time, then starts CollectWoods,
// which visits the logs nearby and idles. The asset itself holds only layer masks and authored
// limits, so rivals can share it while targets and timers live in the routines.
ENGINE_REGISTER_ASSET(CutWoodState, EnemyAIState);

using namespace RivalQueries;

namespace {
constexpr float kLogSearchRadius = 3;
constexpr float kLogReachDistance = 0.1f;
constexpr float kLogWalkTimeout = 1;
constexpr float kIdleAfterCollecting = 10;
}  // namespace

CutWoodState::CutWoodState() {
    LookUpLayers();
}

void CutWoodState::LookUpLayers() {
    _treeMask = LayerMask("Tree");
    _woodMask = LayerMask("Wood");
}

void CutWoodState::OnLoaded() {
    LookUpLayers();
}

void CutWoodState::Reflect(Engine::Reflector& r) {
    EnemyAIState::Reflect(r);
    r.Field("_maxTreeDistance", _maxTreeDistance);
    r.Field("_maxCutWaitTime", _maxCutWaitTime);
}

bool CutWoodState::PreConditionsMet(Character character) {
    // The limit itself still passes: with 4 logs the rival may cut, with 5 it may not.
    if (CarriedLogs(character) > MaxCarriedLogs) return false;
    return AnyInSphere(PositionOf(character), _maxTreeDistance, _treeMask);
}

void CutWoodState::Do(Character character) {
    character.caller->StartRoutine(WalkToRandomTree(character));
}

void CutWoodState::Stop(Character character) {
    // Ends whichever of the two routines is running, along with any other routine hosted on the
    // same component.
    character.caller->StopAllRoutines();
}

Engine::Routine CutWoodState::WalkToRandomTree(Character character) {
    EnemyMovement& movement = MovementOf(character);
    const std::vector<Engine::Collider*> trees =
        Engine::Physics::OverlapSphere(PositionOf(character), _maxTreeDistance, _treeMask);
    if (trees.empty()) co_return;

    Engine::Vector3 nearest{0, 0, 0};
    // Starting from infinity lets the first tree win; the strict comparison below then keeps the
    // earlier of two equally near trees.
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (Engine::Collider* tree : trees) {
        const Engine::Vector3 position = tree->transform().position();
        if (const float d = DistanceTo(character, position); d < nearestDistance) {
            nearestDistance = d;
            nearest = position;
        }
    }

    const Engine::Vector3 treePos{nearest.x, 1, nearest.z};
    movement.currentMoveTarget = treePos;
    // Gives the movement at least one frame with the new target, even when the rival already
    // stands within reach.
    co_await Engine::NextFrame();
    while (DistanceTo(character, treePos) > 1) co_await Engine::NextFrame();

    StopRival(character);
    // Taken on arrival, so the time spent walking does not count toward the cutting wait.
    const float startCuttingTime = Engine::Time::time();
    while (Engine::Time::time() - startCuttingTime <= _maxCutWaitTime) co_await Engine::NextFrame();

    character.caller->StartRoutine(CollectWoods(character));
}

Engine::Routine CutWoodState::CollectWoods(Character character) {
    EnemyMovement& movement = MovementOf(character);
    // The walk spans many frames in which logs can disappear, hence references that can be tested
    // rather than plain pointers.
    std::vector<Engine::Ref<Engine::GameObject>> logs;
    for (Engine::Collider* log :
         Engine::Physics::OverlapSphere(PositionOf(character), kLogSearchRadius, _woodMask))
        logs.emplace_back(&log->gameObject());

    for (const auto& log : logs) {
        // Free logs expire; the next choice comes at its due time.
        if (!log) co_return;
        // Restarted for each log: one that can't be reached costs about a second, and five such
        // logs about five.
        const float woodMoveStartTime = Engine::Time::time();
        const Engine::Vector3 position = log->transform().position();
        const Engine::Vector3 target{position.x, 0, position.z};
        movement.currentMoveTarget = target;
        while (DistanceTo(character, target) > kLogReachDistance &&
               Engine::Time::time() - woodMoveStartTime <= kLogWalkTimeout)
            co_await Engine::NextFrame();
    }

    StopRival(character);
    // A choice that falls due earlier cuts this wait short, because EnemyAI calls Stop on the
    // current behaviour first.
    co_await Engine::WaitSeconds(kIdleAfterCollecting);
}

}  // namespace Quillfen::Game
