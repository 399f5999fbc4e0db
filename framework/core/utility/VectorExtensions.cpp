#include "framework/core/utility/VectorExtensions.h"

#include "engine/services/Random.h"

namespace Quillfen::Vessant::Common::Utility {

namespace Extensions {

namespace {
// The platform's clamp: below min gives min, else above max gives max (defined also when min > max).
float ClampValue(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
}  // namespace

Engine::Vector2 Clamp(const Engine::Vector2& v, float min, float max) {
    return {ClampValue(v.x, min, max), ClampValue(v.y, min, max)};
}

}  // namespace Extensions

namespace Vector3Utility {

Engine::Vector3 GetRandomXZUnit() {
    const Engine::Vector2 p = Engine::Random::InsideUnitCircle();
    return {p.x, 0.0f, p.y};
}

}  // namespace Vector3Utility

}  // namespace Quillfen::Vessant::Common::Utility
