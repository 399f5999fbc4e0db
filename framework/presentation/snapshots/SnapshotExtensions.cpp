// Snapshot operations on transforms: taking, applying, stepping toward, and tweening.
#include "framework/presentation/snapshots/SnapshotExtensions.h"

#include "engine/tween/Tweens.h"
#include "framework/core/utility/TransformExtensions.h"

namespace Quillfen::Vessant::Common::Snapshotting::SnapshotExtensions {

namespace TX = Utility::Extensions;

// Offers the snapshot operations as free functions that take the transform first. Taking and
// applying forward to Snapshot, stepping forwards to the transform helpers, and tweening to the
// engine's tween functions or a SnapshotTweenBuilder. A snapshot does not record its spaces, so
// the caller must pass the space it was taken in for the values to mean the same place. Where a
// function here picks between the local and world variant itself, any other space raises an error
// naming "space".
Snapshot TakeSnapshot(const Transform& transform, Space positionGetSpace, Space rotationGetSpace,
                      Space scaleGetSpace) {
    return Snapshot(transform, positionGetSpace, rotationGetSpace, scaleGetSpace);
}

// One space serves position and rotation; the scale follows it only when getLocalScale is false.
Snapshot TakeSnapshot(const Transform& transform, Space getSpace, bool getLocalScale) {
    return Snapshot(transform, getSpace, getLocalScale);
}

// The single space covers position and rotation. The scale is written as a local scale in either
// case, even if it was taken as a global one.
void SetFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace, bool setPosition,
                     bool setRotation, bool setLocalScale) {
    snapshot.SetTransform(transform, setSpace, setPosition, setRotation, setLocalScale);
}

// The argument order differs from the overload above: here each flag comes before its space, and
// the type of the third argument tells the two apart.
void SetFromSnapshot(Transform& transform, const Snapshot& snapshot, bool setPosition, Space positionSetSpace,
                     bool setRotation, Space rotationSetSpace, bool setLocalScale) {
    snapshot.SetTransform(transform, setPosition, positionSetSpace, setRotation, rotationSetSpace,
                          setLocalScale);
}

// An invalid space is reported by Snapshot itself, without a parameter name, unlike in the
// stepping functions below.
void SetPositionFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace) {
    snapshot.SetTransformPosition(transform, setSpace);
}

void SetRotationFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace) {
    snapshot.SetTransformRotation(transform, setSpace);
}

void SetLocalScaleFromSnapshot(Transform& transform, const Snapshot& snapshot) {
    snapshot.SetTransformLocalScale(transform);
}

// Passes t on as it is; the clamping in Snapshot::Lerp plays no part here, because only the
// target's position is used. The helper's result is returned.
Engine::Vector3 LerpPosition(Transform& transform, const Snapshot& target, float t, Space space) {
    switch (space) {
        case Space::Self:
            return TX::LerpLocalPosition(transform, target.Position(), t);
        case Space::World:
            return TX::LerpPosition(transform, target.Position(), t);
    }
    // ThrowSpaceOutOfRange is declared [[noreturn]], so no return statement is needed after the
    // switch.
    ThrowSpaceOutOfRange("space", space);
}

// The counterpart of LerpPosition for the rotation: Self works on the local rotation, World on the
// world rotation.
Engine::Quaternion SlerpRotation(Transform& transform, const Snapshot& target, float t, Space space) {
    switch (space) {
        case Space::Self:
            return TX::SlerpLocalRotation(transform, target.Rotation(), t);
        case Space::World:
            return TX::SlerpRotation(transform, target.Rotation(), t);
    }
    ThrowSpaceOutOfRange("space", space);
}

// Takes no space: the target's scale is treated as a local scale, whichever way it was taken.
Engine::Vector3 LerpLocalScale(Transform& transform, const Snapshot& target, float t) {
    return TX::LerpLocalScale(transform, target.Scale(), t);
}

void Lerp(Transform& transform, const Snapshot& target, float t, Space space, bool lerpPosition,
          bool slerpRotation, bool lerpLocalScale) {
    // Passing a bool in fifth place selects the overload with separate spaces, so this call does
    // not recurse.
    Lerp(transform, target, t, lerpPosition, space, slerpRotation, space, lerpLocalScale);
}

void Lerp(Transform& transform, const Snapshot& target, float t, bool lerpPosition, Space positionSpace,
          bool slerpRotation, Space rotationSpace, bool lerpLocalScale) {
    // The values returned by the three steps are dropped. A part whose flag is off is skipped
    // together with the check of its space.
    if (lerpPosition) LerpPosition(transform, target, t, positionSpace);
    if (slerpRotation) SlerpRotation(transform, target, t, rotationSpace);
    if (lerpLocalScale) LerpLocalScale(transform, target, t);
}

// Uses the stored position as a world position, so it suits a snapshot whose position was taken in
// World space.
Engine::TweenRef TweenMove(Transform& target, const Snapshot& snapshot, float duration, bool snapping) {
    return Engine::Tweens::Move(target, snapshot.Position(), duration).SetSnapping(snapping);
}

// Uses the stored position relative to the parent, so it suits a position taken in Self space.
Engine::TweenRef TweenLocalMove(Transform& target, const Snapshot& snapshot, float duration, bool snapping) {
    return Engine::Tweens::LocalMove(target, snapshot.Position(), duration).SetSnapping(snapping);
}

// Chooses between the two functions above by the space; the snapshot's values are not converted
// from one space to the other.
Engine::TweenRef TweenOrientPosition(Transform& target, const Snapshot& snapshot, Space space, float duration,
                                     bool snapping) {
    switch (space) {
        case Space::Self:
            return TweenLocalMove(target, snapshot, duration, snapping);
        case Space::World:
            return TweenMove(target, snapshot, duration, snapping);
    }
    ThrowSpaceOutOfRange("space", space);
}

Engine::TweenRef TweenRotateQuaternion(Transform& target, const Snapshot& snapshot, float duration) {
    return Engine::Tweens::RotateQuaternion(target, snapshot.Rotation(), duration);
}

Engine::TweenRef TweenLocalRotateQuaternion(Transform& target, const Snapshot& snapshot, float duration) {
    return Engine::Tweens::LocalRotateQuaternion(target, snapshot.Rotation(), duration);
}

// Works as TweenOrientPosition does, for the rotation. There is no snapping argument.
Engine::TweenRef TweenOrientRotation(Transform& target, const Snapshot& snapshot, Space space,
                                     float duration) {
    switch (space) {
        case Space::Self:
            return TweenLocalRotateQuaternion(target, snapshot, duration);
        case Space::World:
            return TweenRotateQuaternion(target, snapshot, duration);
    }
    ThrowSpaceOutOfRange("space", space);
}

// The stored scale is the end value as it stands, with no conversion when it was taken as a global
// scale.
Engine::TweenRef TweenScale(Transform& target, const Snapshot& snapshot, float duration) {
    return Engine::Tweens::Scale(target, snapshot.Scale(), duration);
}

// Another name for TweenScale; it takes no space, unlike the position and rotation variants.
Engine::TweenRef TweenOrientScale(Transform& target, const Snapshot& snapshot, float duration) {
    return TweenScale(target, snapshot, duration);
}

// The TweenOrient overloads return a builder rather than a tween. This one passes neither duration
// nor config, leaving both to the builder's constructor.
SnapshotTweenBuilder TweenOrient(Transform& target, const Snapshot& snapshot) {
    return SnapshotTweenBuilder(target, snapshot);
}

SnapshotTweenBuilder TweenOrient(Transform& target, const Snapshot& snapshot, float duration) {
    return SnapshotTweenBuilder(target, snapshot, duration);
}

SnapshotTweenBuilder TweenOrient(Transform& target, const Snapshot& snapshot,
                                 std::shared_ptr<SnapshotTweenConfig> config) {
    // The by-value pointer is moved on, handing this function's share of the config to the builder
    // without another reference count change.
    return SnapshotTweenBuilder(target, snapshot, std::move(config));
}

}  // namespace Quillfen::Vessant::Common::Snapshotting::SnapshotExtensions
