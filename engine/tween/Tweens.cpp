// The tween factory: each kind made by the current runtime's tween manager.
#include "engine/tween/Tweens.h"

#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace Engine {

namespace {

// The manager is looked up on each call and not kept, so a call made after the current runtime
// changes reaches the new runtime's manager. A cached reference would go on pointing at the old
// one.
TweenManager& Manager() {
    return Runtime::Current().Get<TweenManager>();
}

// T can't be deduced and has to be named by the caller. Forwarding keeps moved arguments as
// rvalues, so the std::function objects given to To pass through here without a copy.
template <typename T, typename... Args>
TweenRef Make(Args&&... args) {
    return TweenRef(Manager().Create<T>(std::forward<Args>(args)...));
}

// Builds a full vector in which only component `axis` matters, and passes the index along so that
// the zeros in the other two are not taken as targets. MoveY to 3 becomes (0, 3, 0) with axis 1.
// The index must be 0, 1 or 2, as it subscripts a Vector3.
TweenRef MoveAxis(Transform& transform, TransformProperty property, int axis, float end, float duration) {
    Vector3 value(0);
    value[axis] = end;
    return Make<VectorPropertyTween>(transform, property, value, duration, axis);
}

}  // namespace

// Leaves out the trailing axis argument that MoveAxis passes, so all three components of `end` are
// targets.
TweenRef Tweens::Move(Transform& transform, Vector3 end, float duration) {
    return Make<VectorPropertyTween>(transform, TransformProperty::Position, end, duration);
}
TweenRef Tweens::MoveX(Transform& transform, float end, float duration) {
    return MoveAxis(transform, TransformProperty::Position, 0, end, duration);
}
TweenRef Tweens::MoveY(Transform& transform, float end, float duration) {
    return MoveAxis(transform, TransformProperty::Position, 1, end, duration);
}
TweenRef Tweens::MoveZ(Transform& transform, float end, float duration) {
    return MoveAxis(transform, TransformProperty::Position, 2, end, duration);
}
// Differs from Move only in the property: `end` is measured in the parent's space, so the same
// vector can mean another place in the world.
TweenRef Tweens::LocalMove(Transform& transform, Vector3 end, float duration) {
    return Make<VectorPropertyTween>(transform, TransformProperty::LocalPosition, end, duration);
}
TweenRef Tweens::LocalMoveX(Transform& transform, float end, float duration) {
    return MoveAxis(transform, TransformProperty::LocalPosition, 0, end, duration);
}
TweenRef Tweens::LocalMoveY(Transform& transform, float end, float duration) {
    return MoveAxis(transform, TransformProperty::LocalPosition, 1, end, duration);
}
TweenRef Tweens::LocalMoveZ(Transform& transform, float end, float duration) {
    return MoveAxis(transform, TransformProperty::LocalPosition, 2, end, duration);
}

// The bool after the transform selects the space: false for world, true for local. The quaternion,
// jump and blendable tweens below follow the same convention.
TweenRef Tweens::Rotate(Transform& transform, Vector3 endDegrees, float duration) {
    return Make<EulerRotationTween>(transform, false, endDegrees, duration);
}
TweenRef Tweens::LocalRotate(Transform& transform, Vector3 endDegrees, float duration) {
    return Make<EulerRotationTween>(transform, true, endDegrees, duration);
}
// Uses another tween type than Rotate because the orientation turns as a whole here, while Rotate
// brings each Euler angle to its end separately.
TweenRef Tweens::RotateQuaternion(Transform& transform, Quaternion end, float duration) {
    return Make<QuaternionRotationTween>(transform, false, end, duration);
}
TweenRef Tweens::LocalRotateQuaternion(Transform& transform, Quaternion end, float duration) {
    return Make<QuaternionRotationTween>(transform, true, end, duration);
}

TweenRef Tweens::Scale(Transform& transform, Vector3 end, float duration) {
    return Make<VectorPropertyTween>(transform, TransformProperty::LocalScale, end, duration);
}
// Vector3(end) repeats the number on all three axes, so 0.2 becomes (0.2, 0.2, 0.2) and an object
// with uneven scale ends up even.
TweenRef Tweens::ScaleUniform(Transform& transform, float end, float duration) {
    return Scale(transform, Vector3(end), duration);
}

// `end` is a world position here and a local one in LocalJump; the flag is the only difference
// between the two.
TweenRef Tweens::Jump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration) {
    return Make<JumpTween>(transform, false, end, jumpPower, numJumps, duration);
}
TweenRef Tweens::LocalJump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration) {
    return Make<JumpTween>(transform, true, end, jumpPower, numJumps, duration);
}

// Works on the local position, so `punch` is an offset along the parent's axes, unlike the
// world-space `end` of Move.
TweenRef Tweens::PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato,
                               float elasticity) {
    return Make<PunchTween>(transform, TransformProperty::LocalPosition, punch, duration, vibrato,
                            elasticity);
}
TweenRef Tweens::PunchRotation(Transform& transform, Vector3 punchDegrees, float duration, int vibrato,
                               float elasticity) {
    return Make<PunchTween>(transform, TransformProperty::LocalEulerAngles, punchDegrees, duration, vibrato,
                            elasticity);
}
TweenRef Tweens::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato,
                            float elasticity) {
    return Make<PunchTween>(transform, TransformProperty::LocalScale, punch, duration, vibrato, elasticity);
}

// Duration comes before strength here, while the punches take their vector first. Vibrato and
// randomness are both plain numbers, so swapping them still compiles.
TweenRef Tweens::ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato,
                               float randomness, bool fadeOut) {
    return Make<ShakeTween>(transform, TransformProperty::LocalPosition, duration, strength, vibrato,
                            randomness, fadeOut);
}
TweenRef Tweens::ShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato,
                               float randomness, bool fadeOut) {
    return Make<ShakeTween>(transform, TransformProperty::LocalEulerAngles, duration, strength, vibrato,
                            randomness, fadeOut);
}
TweenRef Tweens::ShakeScale(Transform& transform, float duration, Vector3 strength, int vibrato,
                            float randomness, bool fadeOut) {
    return Make<ShakeTween>(transform, TransformProperty::LocalScale, duration, strength, vibrato, randomness,
                            fadeOut);
}

// The tween takes duration last, while callers give it before the two optional arguments, so the
// order changes on this call.
TweenRef Tweens::LookAt(Transform& transform, Vector3 point, float duration, AxisConstraint axis,
                        Vector3 up) {
    return Make<LookAtTween>(transform, point, axis, up, duration);
}

TweenRef Tweens::BlendableMoveBy(Transform& transform, Vector3 by, float duration) {
    return Make<BlendableMoveTween>(transform, false, by, duration);
}
TweenRef Tweens::BlendableLocalMoveBy(Transform& transform, Vector3 by, float duration) {
    return Make<BlendableMoveTween>(transform, true, by, duration);
}

// Neither function is called here: ValueTween calls the getter in Startup and the setter on each
// applied step. Whatever they capture by reference must therefore outlive the tween, not just this
// call.
TweenRef Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration) {
    return Make<ValueTween<float>>(std::move(getter), std::move(setter), end, duration);
}
// The types of the getter and setter choose between the two overloads, and ValueTween then runs
// the same code for either value type.
TweenRef Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration) {
    return Make<ValueTween<Vector3>>(std::move(getter), std::move(setter), end, duration);
}

// Calls Create directly because Make wraps its result in a TweenRef, and callers need a
// SequenceRef.
SequenceRef Tweens::Sequence() {
    return SequenceRef(Manager().Create<TweenSequence>());
}

// The header's reference overloads take the address and arrive here, so both forms match the same
// tweens. The same holds for the other calls by target.
int Tweens::Kill(const Object* target, bool complete) {
    return Manager().Kill(target, complete);
}
int Tweens::Complete(const Object* target) {
    return Manager().Complete(target);
}
int Tweens::Rewind(const Object* target) {
    return Manager().Rewind(target);
}
int Tweens::Restart(const Object* target) {
    return Manager().Restart(target);
}
int Tweens::Pause(const Object* target) {
    return Manager().Pause(target);
}
int Tweens::Play(const Object* target) {
    return Manager().Play(target);
}
bool Tweens::IsTweening(const Object* target, bool alsoCheckIfPlaying) {
    return Manager().IsTweening(target, alsoCheckIfPlaying);
}
// Takes no target, but still reaches only the manager of the current runtime.
int Tweens::KillAll(bool complete) {
    return Manager().KillAll(complete);
}
// Narrowed to int so that it has the same type as the counts returned by the other calls.
int Tweens::TotalActive() {
    return static_cast<int>(Manager().ActiveCount());
}

}  // namespace Engine
