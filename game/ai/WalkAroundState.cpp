// The wander legs of the walk-around behaviour.
#include "game/ai/WalkAroundState.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/services/Random.h"
#include "game/ai/RivalQueries.h"
#include "game/core/Required.h"

namespace Quillfen::Game {

// Makes a rival stroll in short legs around the spot where Do found it. PreConditionsMet asks for
// ground under the rival, Do stores the centre in _startPos before starting the routine that reads
// it, and the routine loops without an end of its own, so Stop has to end it. The same ground ray
// serves the precondition and the choice of wander points.
ENGINE_REGISTER_ASSET(WalkAroundState, EnemyAIState);

using namespace RivalQueries;

namespace {
constexpr float kGroundRayLength = 3;
constexpr float kReachDistance = 0.1f;
constexpr float kMinPause = 1;
constexpr float kMaxPause = 3;
}  // namespace

WalkAroundState::WalkAroundState() {
    _groundMask = LayerMask("Ground");
}

void WalkAroundState::OnLoaded() {
    _groundMask = LayerMask("Ground");
}

void WalkAroundState::Reflect(Engine::Reflector& r) {
    EnemyAIState::Reflect(r);
    r.Field("_maxWalkTime", _maxWalkTime);
}

bool WalkAroundState::GroundBelow(const Engine::Vector3& origin) {
    return Engine::Physics::Raycast(origin, Engine::Vectors::down, _groundCheck, kGroundRayLength,
                                    _groundMask);
}

bool WalkAroundState::PreConditionsMet(Character character) {
    return GroundBelow(PositionOf(character));
}

void WalkAroundState::Do(Character character) {
    _startPos = PositionOf(character);
    character.caller->StartRoutine(RandomDirectionCoroutine(&character.caller->gameObject()));
}

void WalkAroundState::Stop(Character character) {
    character.caller->StopAllRoutines();
}

Engine::Routine WalkAroundState::RandomDirectionCoroutine(Engine::Ref<Engine::GameObject> enemy) {
    EnemyMovement& movement = Core::Required(enemy->GetComponent<EnemyMovement>());
    Engine::Transform& me = enemy->transform();
    for (;;) {
        Engine::Vector3 point = _startPos;
        for (int sample = 0; sample < MaxGroundSamples; ++sample) {
            // The offset varies the height as well, so the ray may start up to 3 above or below
            // the centre; the height is dropped afterwards and the target is set at 1.
            point = _startPos + Engine::Random::InsideUnitSphere() * WanderRadius;
            if (GroundBelow(point)) break;
        }
        const Engine::Vector3 target{point.x, 1, point.z};
        movement.currentMoveTarget = target;
        const float lastPosChangeTime = Engine::Time::time();
        // The distance includes height, and the time limit ends a leg that never comes within 0.1,
        // for example when something blocks the way; by default that is after 1.5 seconds.
        while (glm::distance(me.position(), target) > kReachDistance &&
               Engine::Time::time() - lastPosChangeTime <= _maxWalkTime)
            co_await Engine::NextFrame();

        // The rival's own position as target holds it still during the pause of 1 to 3 seconds.
        movement.currentMoveTarget = me.position();
        co_await Engine::WaitSeconds(Engine::Random::Range(kMinPause, kMaxPause));
    }
}

}  // namespace Quillfen::Game
