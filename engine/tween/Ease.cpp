// The Penner easing equations on a unit duration and unit change.
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Turns a normalised time into an eased value through a single switch, with the bounce shapes
// factored out into two helpers. Time is clamped first, so the formulas only have to hold on [0,
// 1]. The polynomial in-out cases double the time, play the "in" curve on the first half and a
// shifted "out" curve on the second, meeting at 0.5. Nothing is stored between calls, so the
// result depends on the arguments alone.
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;

// Four parabolas of the same steepness, each touching 1 where it meets the next. Since n is d
// squared, the first reaches 1 at t = 1/d. The second is centred on 1.5/d with half width 0.5/d,
// so it rises 0.25 above its 0.75 floor. Changing n, d or one floor alone opens a jump at the
// joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Runs the bounce backwards in time and upside down, so the small bounces come first.
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // The Circ cases rely on this clamp: a time outside the range would put a negative number
    // under their square roots.
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Unset:
            return EvaluateEase(DefaultEase, t);
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            // Joins the first half at 0.5: time 0.75 becomes 1.5, then 0.5, and yields 0.875.
            return -0.5f * (t * (t - 2) - 1);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1;
            return t * t * t + 1;
        case Ease::InOutCubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1;
            return -(t * t * t * t - 1);
        case Ease::InOutQuart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1;
            return t * t * t * t * t + 1;
        case Ease::InOutQuint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at time 0, so the end point is
            // returned exactly.
            return t == 0 ? 0.f : std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1.f : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.f, 10 * (t - 1));
            return 0.5f * (2 - std::pow(2.f, -10 * (t - 1)));
        case Ease::InCirc:
            return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc:
            t -= 1;
            return std::sqrt(1 - t * t);
        case Ease::InOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::InElastic: {
            if (t == 0 || t == 1) return t;
            // Shifting by a quarter period puts the sine at -1 when the shifted time is 0, which
            // makes the curve land on 1.
            constexpr float p = ElasticPeriod, s = p / 4;
            t -= 1;
            return -(std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            constexpr float p = ElasticPeriod, s = p / 4;
            return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            constexpr float p = ElasticPeriod * 1.5f, s = p / 4;
            t = t * 2 - 1;
            if (t < 0) return -0.5f * (std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
            return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5f + 1;
        }
        case Ease::InBack: {
            constexpr float s = BackOvershoot;
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            constexpr float s = BackOvershoot;
            t -= 1;
            return t * t * ((s + 1) * t + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half plays at half height, so the larger overshoot keeps the dip near 0.1, as
            // in InBack.
            constexpr float s = BackOvershoot * 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
            t -= 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

}  // namespace Engine
