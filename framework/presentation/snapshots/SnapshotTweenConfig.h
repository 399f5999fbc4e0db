// How a snapshot tween moves an object: one duration, and per part (position, rotation, local scale)
// whether it is animated, in which space and with which ease. A shared, reusable settings object whose
// setters chain: config.SetDuration(2).SetAllEase(Engine::Ease::OutQuad).
#pragma once

#include "engine/data/Reflector.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"

namespace Quillfen::Vessant::Common::Snapshotting {

class SnapshotTweenConfig {
public:
    float Duration() const { return _duration; }
    bool PositionTweenEnabled() const { return _positionTweenEnabled; }
    Engine::Space PositionSpace() const { return _positionSpace; }
    Engine::Ease PositionEase() const { return _positionEase; }
    // Position values snap to whole numbers while tweening.
    bool PositionSnapping() const { return _positionSnapping; }
    bool RotationTweenEnabled() const { return _rotationTweenEnabled; }
    Engine::Space RotationSpace() const { return _rotationSpace; }
    Engine::Ease RotationEase() const { return _rotationEase; }
    // The scale tween always works on the local scale.
    bool LocalScaleTweenEnabled() const { return _localScaleTweenEnabled; }
    Engine::Ease LocalScaleEase() const { return _localScaleEase; }

    SnapshotTweenConfig& SetDuration(float value);
    SnapshotTweenConfig& SetPositionTweenEnabled(bool value);
    SnapshotTweenConfig& SetPositionSpace(Engine::Space value);
    SnapshotTweenConfig& SetPositionEase(Engine::Ease value);
    SnapshotTweenConfig& SetPositionSnapping(bool value);
    SnapshotTweenConfig& SetRotationTweenEnabled(bool value);
    SnapshotTweenConfig& SetRotationSpace(Engine::Space value);
    SnapshotTweenConfig& SetRotationEase(Engine::Ease value);
    SnapshotTweenConfig& SetLocalScaleTweenEnabled(bool value);
    SnapshotTweenConfig& SetLocalScaleEase(Engine::Ease value);
    // All three eases.
    SnapshotTweenConfig& SetAllEase(Engine::Ease value);
    // Position and rotation space; the scale has none.
    SnapshotTweenConfig& SetAllSpace(Engine::Space value);
    // All three part switches.
    SnapshotTweenConfig& SetAllTweensEnabled(bool value);

    // Authored in three groups, "Position", "Rotation" and "Local Scale", beside the duration.
    void Reflect(Engine::Reflector& r);

private:
    float _duration = 1;
    bool _positionTweenEnabled = true;
    Engine::Space _positionSpace = Engine::Space::Self;
    Engine::Ease _positionEase = Engine::Ease::Linear;
    bool _positionSnapping = false;
    bool _rotationTweenEnabled = true;
    Engine::Space _rotationSpace = Engine::Space::Self;
    Engine::Ease _rotationEase = Engine::Ease::Linear;
    bool _localScaleTweenEnabled = true;
    Engine::Ease _localScaleEase = Engine::Ease::Linear;
};

}  // namespace Quillfen::Vessant::Common::Snapshotting
