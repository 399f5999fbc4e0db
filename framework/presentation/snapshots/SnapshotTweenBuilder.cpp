// The builder's setters and the sequence it builds.
#include "framework/presentation/snapshots/SnapshotTweenBuilder.h"

#include <exception>

#include "engine/tween/Tweens.h"
#include "framework/presentation/snapshots/SnapshotExtensions.h"

namespace Quillfen::Vessant::Common::Snapshotting {

// Gathers a transform, a snapshot and a config, and turns them into one sequence that moves the
// transform toward the snapshot. The constructors funnel into the one taking a config pointer,
// which replaces an empty pointer, so the setters can use the config unchecked. Target and
// snapshot belong to each builder copy, while the config object is shared between copies. Setters
// return a copy, so in b.SetDuration(2).SetTarget(x) the duration reaches b through the shared
// config, but the new target reaches only the temporary copy.
SnapshotTweenBuilder::SnapshotTweenBuilder(Engine::Transform& target, const Snapshotting::Snapshot& snapshot)
    : SnapshotTweenBuilder(target, snapshot, std::make_shared<SnapshotTweenConfig>()) {}

SnapshotTweenBuilder::SnapshotTweenBuilder(Engine::Transform& target, const Snapshotting::Snapshot& snapshot,
                                           float duration)
    : SnapshotTweenBuilder(target, snapshot) {
    // The delegated constructor has just made this config, so no other builder sees the write.
    _config->SetDuration(duration);
}

SnapshotTweenBuilder::SnapshotTweenBuilder(Engine::Transform& target, const Snapshotting::Snapshot& snapshot,
                                           std::shared_ptr<SnapshotTweenConfig> config)
    : _target(&target),
      _snapshot(snapshot),
      _config(config ? std::move(config) : std::make_shared<SnapshotTweenConfig>()) {}

SnapshotTweenBuilder SnapshotTweenBuilder::SetTarget(Engine::Transform& value) {
    _target = &value;
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetSnapshot(const Snapshotting::Snapshot& value) {
    _snapshot = value;
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetConfig(std::shared_ptr<SnapshotTweenConfig> value) {
    // Only this builder and the copy it returns switch to the new config; copies made earlier keep
    // writing to the old one.
    _config = value ? std::move(value) : std::make_shared<SnapshotTweenConfig>();
    return *this;
}

SnapshotTweenBuilder SnapshotTweenBuilder::SetDuration(float value) {
    _config->SetDuration(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetPositionTweenEnabled(bool value) {
    _config->SetPositionTweenEnabled(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetPositionSpace(Engine::Space value) {
    _config->SetPositionSpace(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetPositionEase(Engine::Ease value) {
    _config->SetPositionEase(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetPositionSnapping(bool value) {
    _config->SetPositionSnapping(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetRotationTweenEnabled(bool value) {
    _config->SetRotationTweenEnabled(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetRotationSpace(Engine::Space value) {
    _config->SetRotationSpace(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetRotationEase(Engine::Ease value) {
    _config->SetRotationEase(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetLocalScaleTweenEnabled(bool value) {
    _config->SetLocalScaleTweenEnabled(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetLocalScaleEase(Engine::Ease value) {
    _config->SetLocalScaleEase(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetAllEase(Engine::Ease value) {
    _config->SetAllEase(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetAllSpace(Engine::Space value) {
    _config->SetAllSpace(value);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetAllTweensEnabled(bool value) {
    _config->SetAllTweensEnabled(value);
    return *this;
}

// Joins one tween per enabled part, each carrying its own ease. With a duration of 2 and scale
// switched off, two tweens start together and the sequence lasts 2, not 4.
Engine::SequenceRef SnapshotTweenBuilder::Build() const {
    Engine::Transform& target = *_target;
    // Copies the settings by value, so the parts below all work from the same state of the shared
    // config.
    const SnapshotTweenConfig config = *_config;
    Engine::SequenceRef sequence = Engine::Tweens::Sequence();
    sequence.SetTarget(&target);
    try {
        if (config.PositionTweenEnabled())
            sequence.Join(SnapshotExtensions::TweenOrientPosition(target, _snapshot, config.PositionSpace(),
                                                                  config.Duration(),
                                                                  config.PositionSnapping())
                              .SetEase(config.PositionEase()));
        // The space is looked at only for an enabled part: an invalid rotation space raises
        // nothing while rotation is off.
        if (config.RotationTweenEnabled())
            sequence.Join(SnapshotExtensions::TweenOrientRotation(target, _snapshot, config.RotationSpace(),
                                                                  config.Duration())
                              .SetEase(config.RotationEase()));
        // Takes no space argument, since scale is tweened locally.
        if (config.LocalScaleTweenEnabled())
            sequence.Join(SnapshotExtensions::TweenScale(target, _snapshot, config.Duration())
                              .SetEase(config.LocalScaleEase()));
    } catch (...) {
        // A failed build leaves nothing that would still move the object.
        sequence.Kill();
        // Passes the original exception on after the cleanup. If rotation fails, the position
        // tween may already have joined, and killing the sequence takes it down too.
        throw;
    }
    return sequence;
}

}  // namespace Quillfen::Vessant::Common::Snapshotting
