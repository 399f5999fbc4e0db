// Operations on numbers and layer masks: non-negative modulo, moving toward zero, range conversion, sign.
#pragma once

#include <cstdint>

namespace Quillfen::Vessant::Common::Utility {

namespace Extensions {

// The remainder of num / mod in [0, |mod|); mod = 0 raises VessantCommonException ("mod is out of range...").
int ModuloNonNegative(int num, int mod);
float ModuloNonNegative(float num, float mod);

// `value` moved toward 0 by `delta` (clamped to 0..|value|), never past 0; a result that is approximately 0
// is exactly 0.
float MoveTowardsZero(float value, float delta);
// `value` moved toward `target` by `delta`, never past it.
float MoveTowards(float value, float target, float delta);

// Linear maps between ranges, not clamped; a range of zero width gives infinity or NaN.
float ConvertRange(float value, float curMin, float curMax, float newMin, float newMax);
float ConvertRangeFrom01(float value, float newMin, float newMax);
float ConvertRangeTo01(float value, float curMin, float curMax);
float NormalizeRange(float value, float curMin, float curMax);

// Whether bit (rawLayer & 31) of the mask is set.
bool ContainsLayerRaw(std::uint32_t layerMask, int rawLayer);
// Whether every bit of `shiftedLayer` is set in the mask (true for 0).
bool ContainsLayerShifted(std::uint32_t layerMask, int shiftedLayer);

}  // namespace Extensions

namespace MathUtility {

// 1 for f > 0, -1 for f < 0, otherwise 0 (also for NaN).
int Sign(float f);
// The platform's approximate comparison: |a - b| below the larger of 1e-6 times the larger magnitude and
// 8 times the smallest positive single-precision value.
bool Approximately(float a, float b);

}  // namespace MathUtility

}  // namespace Quillfen::Vessant::Common::Utility
