// Turning, ground probing and velocity of a walking character.
#include "game/movement/Movement.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerNames.h"
#include "game/core/GameMoments.h"

namespace Quillfen::Game {

namespace {
// Runs one walking step per physics tick: the subclass sets moveDirection, the character turns
// toward it, the ground ahead is probed, and the body gets its velocity. The turn comes before the
// probe because the probe looks along the new forward direction. At an edge moveDirection is
// overwritten for the rest of the step. The yaw, its smoothing velocity and the edge flag carry
// over between steps.
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kGroundProbeLength = 3.f;
}  // namespace

ENGINE_REGISTER_COMPONENT(Movement, Engine::Behaviour);

void Movement::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("moveDirection", moveDirection);
    r.Field("_moveSpeed", _moveSpeed);
    r.Field("_turnSmoothValue", _turnSmoothValue);
    r.Field("_groundCheckRayLenghtMultipler", _groundCheckRayLenghtMultipler);
    r.Field("_myAnimator", _myAnimator);
}

void Movement::Awake() {
    _myRigid = GetComponent<Engine::Rigidbody>();
    _groundMask = static_cast<int>(Engine::LayerNames::GetMask({"Ground"}));
}

void Movement::FixedUpdate() {
    SetMoveDirection();
    MoveAndRotateCharacter();
}

bool Movement::ProbeGround(const Engine::Vector3& origin) {
    return Engine::Physics::Raycast(origin, Engine::Vectors::down, _groundCheck, kGroundProbeLength,
                                    _groundMask);
}

void Movement::MoveAndRotateCharacter() {
    if (moveDirection == Engine::Vectors::zero) {
        _myAnimator->SetBool("Run", false);
    } else {
        _myAnimator->SetBool("Run", true);
        _myAnimator->SetFloat("RunSpeed", glm::length(moveDirection));
    }

    Engine::Transform& self = transform();
    // Yaw is measured from +Z toward +X, hence x before z: (0, 0, 1) gives 0 and (1, 0, 0) gives
    // 90.
    const float targetAngle = std::atan2(moveDirection.x, moveDirection.z) * kRadiansToDegrees;
    const float smoothed = SmoothDampAngle(self.eulerAngles().y, targetAngle, _yVelocity, _turnSmoothValue,
                                           Engine::Time::fixedDeltaTime());
    // Without input the character keeps its last yaw; input straight along +Z (a target yaw of exactly 0)
    // turns it like any other direction, so the ground probe looks where it walks.
    const float yaw = moveDirection == Engine::Vectors::zero ? _prevTargetAngle : smoothed;
    // Holds the yaw last applied, not the target. It starts at 0, so a character without input
    // from the start is turned to yaw 0.
    _prevTargetAngle = yaw;
    self.SetRotation(Engine::Euler(0, yaw, 0));

    const Engine::Vector3 forward = self.forward();
    const Engine::Vector3 position = self.position();
    const float m = _groundCheckRayLenghtMultipler;
    if (!ProbeGround(position + forward * m) && glm::length(moveDirection) > 0) {
        // Announced once per contact: the flag stays set until a step finds ground ahead or has no
        // input.
        if (!_atEdge) Announce(*this, StoppedAtWaterEdge{});
        _atEdge = true;
        // No ground ahead: slide along whichever world axis still has ground, else stop.
        if (ProbeGround({position.x + forward.x * m, position.y + forward.y * m, position.z})) {
            // X is tried first, so it wins when both axes have ground. With forward (0.6, 0, 0.8)
            // and m = 0.5 this gives (0.6, 0, 0); the length of the input no longer counts.
            moveDirection = {2 * forward.x * m, 2 * forward.y * m, 0};
        } else if (ProbeGround({position.x, position.y + forward.y * m, position.z + forward.z * m})) {
            moveDirection = {0, 2 * forward.y * m, 2 * forward.z * m};
        } else {
            moveDirection = Engine::Vectors::zero;
            _myAnimator->SetBool("Run", false);
        }
    } else {
        _atEdge = false;
    }
    // Replaces the body's whole velocity, the vertical part included.
    _myRigid->SetVelocity(_moveSpeed * moveDirection);
}

float Movement::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                float deltaTime) {
    float difference = target - current;
    // Wraps the difference into one turn, and the next line picks the shorter way: 350 to 10 gives
    // -340, then 20, so the effective target is 370. From 10 to 350 it gives 340, then -20.
    difference = std::clamp(difference - std::floor(difference / 360.f) * 360.f, 0.f, 360.f);
    if (difference > 180.f) difference -= 360.f;
    const float effectiveTarget = current + difference;

    // Keeps the division below finite when the smoothing time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays between 0 and 1 for any non-negative x, so a long step cannot
    // make the result diverge.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - effectiveTarget;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = effectiveTarget + (change + temp) * decay;
    // Never overshoot the target.
    if ((effectiveTarget - current > 0) == (result > effectiveTarget)) {
        result = effectiveTarget;
        velocity = 0;
    }
    return result;
}

}  // namespace Quillfen::Game
