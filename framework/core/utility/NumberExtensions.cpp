/*
 * Stateless arithmetic behind the number and layer-mask helpers. MoveTowards works on the offset
 * from the target and leaves the clamping to MoveTowardsZero, which asks
 * MathUtility::Approximately whether its result should snap to 0. Both modulo overloads reject a
 * zero divisor before dividing.
 */
#include "framework/core/utility/NumberExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "framework/core/diagnostics/VessantException.h"

namespace Quillfen::Vessant::Common::Utility {

namespace {
constexpr const char* kModuloByZero = "Right-hand side operand a modulo operation cannot be 0.";
}

namespace Extensions {

int ModuloNonNegative(int num, int mod) {
    if (mod == 0) throw Core::VessantCommonException::FromArgumentOutOfRange("mod", mod, kModuloByZero);
    // In 64 bits, so that INT_MIN as either operand stays defined.
    const long long m = mod;
    // This remainder takes the sign of num, so |m| is added before the second %: for -7 and 3, r
    // is -1 and (3 - 1) % 3 gives 2.
    const long long r = static_cast<long long>(num) % m;
    return static_cast<int>((std::llabs(m) + r) % m);
}

float ModuloNonNegative(float num, float mod) {
    if (mod == 0.0f) throw Core::VessantCommonException::FromArgumentOutOfRange("mod", mod, kModuloByZero);
    const float r = std::fmod(num, mod);
    return std::fmod(std::abs(mod) + r, mod);
}

float MoveTowardsZero(float value, float delta) {
    // The lower bound makes a negative delta move nothing; the upper one stops at 0, so -5 with
    // delta 7 moves by 5.
    delta = std::clamp(delta, 0.0f, std::abs(value));
    const float result = value >= 0.0f ? value - delta : value + delta;
    return MathUtility::Approximately(result, 0.0f) ? 0.0f : result;
}

float MoveTowards(float value, float target, float delta) {
    // From 10 toward 4 by 2, the offset 6 shrinks to 4 and the result is 8.
    return target + MoveTowardsZero(value - target, delta);
}

float ConvertRange(float value, float curMin, float curMax, float newMin, float newMax) {
    return (value - curMin) * (newMax - newMin) / (curMax - curMin) + newMin;
}
float ConvertRangeFrom01(float value, float newMin, float newMax) {
    return (newMax - newMin) * value + newMin;
}
float ConvertRangeTo01(float value, float curMin, float curMax) {
    return (value - curMin) / (curMax - curMin);
}
float NormalizeRange(float value, float curMin, float curMax) {
    return ConvertRangeTo01(value, curMin, curMax);
}

bool ContainsLayerRaw(std::uint32_t layerMask, int rawLayer) {
    // Masking with 31 keeps the shift below 32, where it would become undefined; layer 32
    // therefore tests bit 0.
    return ((layerMask >> (rawLayer & 31)) & 1u) != 0;
}
bool ContainsLayerShifted(std::uint32_t layerMask, int shiftedLayer) {
    const auto bits = static_cast<std::uint32_t>(shiftedLayer);
    return (layerMask & bits) == bits;
}

}  // namespace Extensions

namespace MathUtility {

int Sign(float f) {
    if (f > 0.0f) return 1;
    if (f < 0.0f) return -1;
    return 0;
}

bool Approximately(float a, float b) {
    // The fixed floor keeps the tolerance above 0, so that two zeros pass the strict comparison.
    const float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::abs(b - a) < tolerance;
}

}  // namespace MathUtility

}  // namespace Quillfen::Vessant::Common::Utility
