// The chainable setters and the authored fields of snapshot tween configurations.
#include "framework/presentation/snapshots/SnapshotTweenConfig.h"

namespace Quillfen::Vessant::Common::Snapshotting {

// Holds the settings that SnapshotTweenBuilder reads when it builds a sequence. Setters store the
// value as given and return a reference to the same object, so a chain keeps changing one config,
// unlike the builder's setters, which return copies. Nothing is validated here, so an invalid
// space shows up only when a tween is made from it.
SnapshotTweenConfig& SnapshotTweenConfig::SetDuration(float value) {
    _duration = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetPositionTweenEnabled(bool value) {
    _positionTweenEnabled = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetPositionSpace(Engine::Space value) {
    _positionSpace = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetPositionEase(Engine::Ease value) {
    _positionEase = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetPositionSnapping(bool value) {
    _positionSnapping = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetRotationTweenEnabled(bool value) {
    _rotationTweenEnabled = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetRotationSpace(Engine::Space value) {
    _rotationSpace = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetRotationEase(Engine::Ease value) {
    _rotationEase = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetLocalScaleTweenEnabled(bool value) {
    _localScaleTweenEnabled = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetLocalScaleEase(Engine::Ease value) {
    _localScaleEase = value;
    return *this;
}
// Overwrites eases set earlier; to make one part differ, call its own setter afterwards.
SnapshotTweenConfig& SnapshotTweenConfig::SetAllEase(Engine::Ease value) {
    _positionEase = _rotationEase = _localScaleEase = value;
    return *this;
}
SnapshotTweenConfig& SnapshotTweenConfig::SetAllSpace(Engine::Space value) {
    _positionSpace = _rotationSpace = value;
    return *this;
}
// Order matters in a chain: switching all off and then position on leaves only position animated,
// while the reverse order leaves nothing animated.
SnapshotTweenConfig& SnapshotTweenConfig::SetAllTweensEnabled(bool value) {
    _positionTweenEnabled = _rotationTweenEnabled = _localScaleTweenEnabled = value;
    return *this;
}

// Hands the reflector the members themselves, bypassing the setters. The field names are given as
// strings, so renaming a member does not change the name its value goes under.
void SnapshotTweenConfig::Reflect(Engine::Reflector& r) {
    r.Field("Duration", _duration);
    r.Field("PositionTweenEnabled", _positionTweenEnabled);
    r.Field("PositionSpace", _positionSpace);
    r.Field("PositionEase", _positionEase);
    r.Field("PositionSnapping", _positionSnapping);
    r.Field("RotationTweenEnabled", _rotationTweenEnabled);
    r.Field("RotationSpace", _rotationSpace);
    r.Field("RotationEase", _rotationEase);
    r.Field("LocalScaleTweenEnabled", _localScaleTweenEnabled);
    r.Field("LocalScaleEase", _localScaleEase);
}

}  // namespace Quillfen::Vessant::Common::Snapshotting
