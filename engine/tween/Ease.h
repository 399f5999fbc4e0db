// Easing curves for tweens: the Penner set by their usual names, evaluated on normalised time.
#pragma once

#include "engine/core/Text.h"

namespace Engine {

enum class Ease {
    Unset,  // the engine default, OutQuad
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease that Unset stands for.
inline constexpr Ease DefaultEase = Ease::OutQuad;
// Overshoot of the Back eases.
inline constexpr float BackOvershoot = 1.70158f;
// Period of the Elastic eases on a unit duration (InOutElastic stretches it by 1.5).
inline constexpr float ElasticPeriod = 0.3f;

// The eased value at normalised time t; t outside [0, 1] is clamped. Every ease maps 0 to 0 and 1 to 1.
float EvaluateEase(Ease ease, float t);

}  // namespace Engine

ENGINE_ENUM(Engine::Ease, Unset, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic,
            OutCubic, InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo,
            OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic, InBack,
            OutBack, InOutBack, InBounce, OutBounce, InOutBounce)
