// The shared walking logic of every character: turns toward the desired direction, probes the ground
// ahead and sets the physics body's velocity once per physics step; subclasses supply the direction.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"

namespace Quillfen::Game {

class Movement : public Engine::Behaviour {
public:
    // Desired direction; its length scales the speed. Written by the subclass each physics step.
    Engine::Vector3 moveDirection{0, 0, 0};

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void FixedUpdate() override;

    virtual void SetMoveDirection() = 0;
    void MoveAndRotateCharacter();

    // Critically damped smoothing of an angle in degrees toward `target` along the shortest way, with no
    // speed limit; `velocity` (degrees per second) carries the state from one call to the next.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime);

protected:
    // Straight down from `origin`, at most 3 units, against the "Ground" layer only.
    bool ProbeGround(const Engine::Vector3& origin);

    float _moveSpeed = 0;
    float _turnSmoothValue = 0;
    float _groundCheckRayLenghtMultipler = 0;
    float _prevTargetAngle = 0;
    float _yVelocity = 0;
    bool _atEdge = false;  // pushing against an edge since the last step that had ground ahead
    Engine::RaycastHit _groundCheck;
    Engine::Ref<Engine::Animator> _myAnimator;
    Engine::Ref<Engine::Rigidbody> _myRigid;
    int _groundMask = 0;  // of the layer "Ground"; 0 (nothing) when the project has none
};

}  // namespace Quillfen::Game
