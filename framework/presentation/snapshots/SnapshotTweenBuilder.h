// Combines the position, rotation and local-scale tweens toward a snapshot into one sequence, as a shared
// SnapshotTweenConfig describes. The builder is a value; its config is a reference that every copy (and
// anybody else holding it) shares, so a setter called on any copy changes the config for all of them.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenRef.h"
#include "framework/presentation/snapshots/Snapshot.h"
#include "framework/presentation/snapshots/SnapshotTweenConfig.h"

namespace Quillfen::Vessant::Common::Snapshotting {

class SnapshotTweenBuilder {
public:
    // A new default config.
    SnapshotTweenBuilder(Engine::Transform& target, const Snapshotting::Snapshot& snapshot);
    // A new default config with this duration.
    SnapshotTweenBuilder(Engine::Transform& target, const Snapshotting::Snapshot& snapshot, float duration);
    // The given config object; an empty pointer gets a new default config.
    SnapshotTweenBuilder(Engine::Transform& target, const Snapshotting::Snapshot& snapshot,
                         std::shared_ptr<SnapshotTweenConfig> config);

    Engine::Transform* Target() const { return _target.get(); }
    const Snapshotting::Snapshot& Snapshot() const { return _snapshot; }
    const std::shared_ptr<SnapshotTweenConfig>& Config() const { return _config; }

    // Change this builder and return a copy of it.
    SnapshotTweenBuilder SetTarget(Engine::Transform& value);
    SnapshotTweenBuilder SetSnapshot(const Snapshotting::Snapshot& value);
    SnapshotTweenBuilder SetConfig(std::shared_ptr<SnapshotTweenConfig> value);

    // Write into the shared config and return a copy of this builder.
    SnapshotTweenBuilder SetDuration(float value);
    SnapshotTweenBuilder SetPositionTweenEnabled(bool value);
    SnapshotTweenBuilder SetPositionSpace(Engine::Space value);
    SnapshotTweenBuilder SetPositionEase(Engine::Ease value);
    SnapshotTweenBuilder SetPositionSnapping(bool value);
    SnapshotTweenBuilder SetRotationTweenEnabled(bool value);
    SnapshotTweenBuilder SetRotationSpace(Engine::Space value);
    SnapshotTweenBuilder SetRotationEase(Engine::Ease value);
    SnapshotTweenBuilder SetLocalScaleTweenEnabled(bool value);
    SnapshotTweenBuilder SetLocalScaleEase(Engine::Ease value);
    SnapshotTweenBuilder SetAllEase(Engine::Ease value);
    SnapshotTweenBuilder SetAllSpace(Engine::Space value);
    SnapshotTweenBuilder SetAllTweensEnabled(bool value);

    // A sequence targeting the transform whose enabled parts run together over the config's duration (an
    // empty sequence when every part is off). The config is read now; later changes do not alter it. An
    // invalid space raises Engine::ArgumentOutOfRangeError and leaves no tween behind.
    Engine::SequenceRef Build() const;

private:
    Engine::Ref<Engine::Transform> _target;
    Snapshotting::Snapshot _snapshot;
    std::shared_ptr<SnapshotTweenConfig> _config;
};

}  // namespace Quillfen::Vessant::Common::Snapshotting
