// Authored settings of one tween: its duration (or speed), start delay, and a standard ease or a custom
// curve; ApplySettings puts them on a tween.
#pragma once

#include "engine/data/AnimationCurve.h"
#include "engine/data/Reflector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenRef.h"

namespace Quillfen::Vessant::Common::Utility {

class BaseTweenSettings {
public:
    // Seconds, or units per second when speedBased is set.
    float Duration = 0;
    float delay = 0;
    bool speedBased = false;
    // Ease by `curve` instead of `ease`.
    bool customCurve = false;
    // Unset leaves the tween engine's default ease.
    Engine::Ease ease = Engine::Ease::Unset;
    Engine::AnimationCurve curve;

    float Speed() const { return Duration; }

    // The delay, then the curve or the ease, then speed-based timing; returns the same tween.
    Engine::TweenRef ApplySettings(Engine::TweenRef tween) const;

    void Reflect(Engine::Reflector& r);
};

}  // namespace Quillfen::Vessant::Common::Utility
