// Vector helpers: component replacement and selection, clamping, division and random XZ directions.
#pragma once

#include <limits>

#include "engine/core/Math.h"

namespace Quillfen::Vessant::Common::Utility {

namespace Extensions {

inline Engine::Vector3 WithX(const Engine::Vector3& v, float value) {
    return {value, v.y, v.z};
}
inline Engine::Vector3 WithY(const Engine::Vector3& v, float value) {
    return {v.x, value, v.z};
}
inline Engine::Vector3 WithZ(const Engine::Vector3& v, float value) {
    return {v.x, v.y, value};
}

inline Engine::Vector3 OnlyX(const Engine::Vector3& v) {
    return {v.x, 0, 0};
}
inline Engine::Vector3 OnlyY(const Engine::Vector3& v) {
    return {0, v.y, 0};
}
inline Engine::Vector3 OnlyZ(const Engine::Vector3& v) {
    return {0, 0, v.z};
}

// Each component clamped to min..max.
Engine::Vector2 Clamp(const Engine::Vector2& v, float min, float max);
inline Engine::Vector2 ClampNeg1Pos1(const Engine::Vector2& v) {
    return Clamp(v, -1.0f, 1.0f);
}

}  // namespace Extensions

namespace Vector3Utility {

inline constexpr Engine::Vector3 MinValue{std::numeric_limits<float>::lowest(),
                                          std::numeric_limits<float>::lowest(),
                                          std::numeric_limits<float>::lowest()};
inline constexpr Engine::Vector3 MaxValue{
    std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};

// Component-wise a / b.
inline Engine::Vector3 Divide(const Engine::Vector3& a, const Engine::Vector3& b) {
    return a / b;
}
// A random point of the unit disc as (x, 0, y), from the global random source; its length is at most 1.
Engine::Vector3 GetRandomXZUnit();

}  // namespace Vector3Utility

}  // namespace Quillfen::Vessant::Common::Utility
