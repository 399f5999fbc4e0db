// Applying authored single-tween settings to a tween.
#include "framework/presentation/snapshots/BaseTweenSettings.h"

namespace Quillfen::Vessant::Common::Utility {

// Puts the authored delay, easing and speed mode on a tween, and names the same fields for
// reflection.
Engine::TweenRef BaseTweenSettings::ApplySettings(Engine::TweenRef tween) const {
    tween.SetDelay(delay);
    // The lambda captures its own copy of the curve, so the easing does not depend on these
    // settings staying alive.
    if (customCurve)
        tween.SetEase([curve = curve](float t) { return curve.Evaluate(t); });
    else
        tween.SetEase(ease);
    if (speedBased) tween.SetSpeedBased(true);
    return tween;
}

void BaseTweenSettings::Reflect(Engine::Reflector& r) {
    r.Field("Duration", Duration);
    r.Field("delay", delay);
    r.Field("speedBased", speedBased);
    r.Field("customCurve", customCurve);
    r.Field("ease", ease);
    r.Field("curve", curve);
}

}  // namespace Quillfen::Vessant::Common::Utility
