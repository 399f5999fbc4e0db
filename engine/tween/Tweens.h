// Making tweens and reaching them by target. Every tween plays from the next frame's tween step, takes
// its start values when its delay ends, and targets its transform unless given another target:
//
//   Engine::Tweens::Move(transform, {0, 2, 0}, 0.5f).SetEase(Engine::Ease::OutBack).OnComplete(done);
//   co_await Engine::Tweens::ScaleUniform(transform, 0, 0.2f);
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRef.h"

namespace Engine {

class Tweens {
public:
    // ---- Transforms ----
    // World position.
    static TweenRef Move(Transform& transform, Vector3 end, float duration);
    static TweenRef MoveX(Transform& transform, float end, float duration);
    static TweenRef MoveY(Transform& transform, float end, float duration);
    static TweenRef MoveZ(Transform& transform, float end, float duration);
    static TweenRef LocalMove(Transform& transform, Vector3 end, float duration);
    static TweenRef LocalMoveX(Transform& transform, float end, float duration);
    static TweenRef LocalMoveY(Transform& transform, float end, float duration);
    static TweenRef LocalMoveZ(Transform& transform, float end, float duration);
    // World rotation to Euler angles in degrees, each axis the shortest way.
    static TweenRef Rotate(Transform& transform, Vector3 endDegrees, float duration);
    static TweenRef LocalRotate(Transform& transform, Vector3 endDegrees, float duration);
    // World or local rotation along the shortest arc.
    static TweenRef RotateQuaternion(Transform& transform, Quaternion end, float duration);
    static TweenRef LocalRotateQuaternion(Transform& transform, Quaternion end, float duration);
    // Local scale.
    static TweenRef Scale(Transform& transform, Vector3 end, float duration);
    static TweenRef ScaleUniform(Transform& transform, float end, float duration);
    // Hops `numJumps` times on the way to the world position `end`; each hop peaks `jumpPower` above the
    // line.
    static TweenRef Jump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration);
    static TweenRef LocalJump(Transform& transform, Vector3 end, float jumpPower, int numJumps,
                              float duration);
    // Punches swing out and back around the start and end where they started.
    static TweenRef PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    static TweenRef PunchRotation(Transform& transform, Vector3 punchDegrees, float duration,
                                  int vibrato = 10, float elasticity = 1);
    static TweenRef PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Shakes jitter around the start (local position, local rotation in degrees, local scale) and end there.
    static TweenRef ShakePosition(Transform& transform, float duration, Vector3 strength = Vector3(1),
                                  int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenRef ShakeRotation(Transform& transform, float duration, Vector3 strength = Vector3(90),
                                  int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenRef ShakeScale(Transform& transform, float duration, Vector3 strength = Vector3(1),
                               int vibrato = 10, float randomness = 90, bool fadeOut = true);
    // Turns to face a world point (taken at the start), freely or about one axis.
    static TweenRef LookAt(Transform& transform, Vector3 point, float duration,
                           AxisConstraint axis = AxisConstraint::None, Vector3 up = Vectors::up);
    // Moves by an offset, adding only its own share each step, so several at once add up.
    static TweenRef BlendableMoveBy(Transform& transform, Vector3 by, float duration);
    static TweenRef BlendableLocalMoveBy(Transform& transform, Vector3 by, float duration);

    // ---- Any value ----
    static TweenRef To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration);
    static TweenRef To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration);

    // An empty sequence; an empty sequence completes on its first step.
    static SequenceRef Sequence();

    // ---- By target (live top-level tweens; each returns how many it reached) ----
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Object& target, bool complete = false) { return Kill(&target, complete); }
    static int Complete(const Object* target);
    static int Complete(const Object& target) { return Complete(&target); }
    static int Rewind(const Object* target);
    static int Rewind(const Object& target) { return Rewind(&target); }
    static int Restart(const Object* target);
    static int Restart(const Object& target) { return Restart(&target); }
    static int Pause(const Object* target);
    static int Pause(const Object& target) { return Pause(&target); }
    static int Play(const Object* target);
    static int Play(const Object& target) { return Play(&target); }
    static bool IsTweening(const Object* target, bool alsoCheckIfPlaying = false);
    static bool IsTweening(const Object& target, bool alsoCheckIfPlaying = false) {
        return IsTweening(&target, alsoCheckIfPlaying);
    }
    static int KillAll(bool complete = false);
    // Live top-level tweens.
    static int TotalActive();
};

}  // namespace Engine
