// Operations on transforms with snapshots: taking one, applying one, moving part of the way toward one,
// and the tweens that animate a transform toward one (position, rotation, local scale, or all three
// through a SnapshotTweenBuilder).
#pragma once

#include <memory>

#include "engine/scene/Transform.h"
#include "engine/tween/TweenRef.h"
#include "framework/presentation/snapshots/Snapshot.h"
#include "framework/presentation/snapshots/SnapshotTweenBuilder.h"
#include "framework/presentation/snapshots/SnapshotTweenConfig.h"

namespace Quillfen::Vessant::Common::Snapshotting::SnapshotExtensions {

using Engine::Space;
using Engine::Transform;

Snapshot TakeSnapshot(const Transform& transform, Space positionGetSpace, Space rotationGetSpace,
                      Space scaleGetSpace = Space::Self);
Snapshot TakeSnapshot(const Transform& transform, Space getSpace, bool getLocalScale = true);

// Position and rotation in `setSpace`.
void SetFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace = Space::Self,
                     bool setPosition = true, bool setRotation = true, bool setLocalScale = true);
void SetFromSnapshot(Transform& transform, const Snapshot& snapshot, bool setPosition,
                     Space positionSetSpace = Space::Self, bool setRotation = true,
                     Space rotationSetSpace = Space::Self, bool setLocalScale = true);
void SetPositionFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace);
void SetRotationFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace);
void SetLocalScaleFromSnapshot(Transform& transform, const Snapshot& snapshot);

// Each moves the part the fraction t (clamped to 0..1) of the way toward the snapshot, sets it and returns
// it; called once a frame with a fixed t it approaches the snapshot exponentially. An invalid space raises
// Engine::ArgumentOutOfRangeError naming "space".
Engine::Vector3 LerpPosition(Transform& transform, const Snapshot& target, float t, Space space);
Engine::Quaternion SlerpRotation(Transform& transform, const Snapshot& target, float t, Space space);
Engine::Vector3 LerpLocalScale(Transform& transform, const Snapshot& target, float t);
// Position and rotation in `space`.
void Lerp(Transform& transform, const Snapshot& target, float t, Space space, bool lerpPosition = true,
          bool slerpRotation = true, bool lerpLocalScale = true);
// In this order LerpPosition, SlerpRotation, LerpLocalScale, each only when its flag is set.
void Lerp(Transform& transform, const Snapshot& target, float t, bool lerpPosition,
          Space positionSpace = Space::Self, bool slerpRotation = true, Space rotationSpace = Space::Self,
          bool lerpLocalScale = true);

// ---- Tweens ----
// World position toward snapshot.Position().
Engine::TweenRef TweenMove(Transform& target, const Snapshot& snapshot, float duration,
                           bool snapping = false);
Engine::TweenRef TweenLocalMove(Transform& target, const Snapshot& snapshot, float duration,
                                bool snapping = false);
// Self: local position, World: world position; an invalid space raises Engine::ArgumentOutOfRangeError
// naming "space".
Engine::TweenRef TweenOrientPosition(Transform& target, const Snapshot& snapshot, Space space, float duration,
                                     bool snapping = false);
Engine::TweenRef TweenRotateQuaternion(Transform& target, const Snapshot& snapshot, float duration);
Engine::TweenRef TweenLocalRotateQuaternion(Transform& target, const Snapshot& snapshot, float duration);
Engine::TweenRef TweenOrientRotation(Transform& target, const Snapshot& snapshot, Space space,
                                     float duration);
// The local scale.
Engine::TweenRef TweenScale(Transform& target, const Snapshot& snapshot, float duration);
Engine::TweenRef TweenOrientScale(Transform& target, const Snapshot& snapshot, float duration);

// Builders of all three parts: with a new default config, with a new config of that duration, or holding
// the given config object (shared, not copied).
SnapshotTweenBuilder TweenOrient(Transform& target, const Snapshot& snapshot);
SnapshotTweenBuilder TweenOrient(Transform& target, const Snapshot& snapshot, float duration);
SnapshotTweenBuilder TweenOrient(Transform& target, const Snapshot& snapshot,
                                 std::shared_ptr<SnapshotTweenConfig> config);

}  // namespace Quillfen::Vessant::Common::Snapshotting::SnapshotExtensions
