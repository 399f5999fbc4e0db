// Standard numeric format strings for floats ("F2", "E3", "G", "N1"), written with the symbols of a
// number format; the invariant format writes "1,234.50" style numbers.
#pragma once

#include <string>
#include <string_view>

namespace Quillfen::Vessant::Common::Snapshotting {

struct NumberFormatInfo {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string negativeSign = "-";

    // The culture-independent symbols.
    static const NumberFormatInfo& Invariant();
};

// `value` in the standard format `format`: a letter (F fixed point, N fixed point with group separators,
// E exponent, G general: fixed point for moderate exponents, else exponent form with at least two exponent
// digits, trailing zeros dropped) with an optional precision of up to two digits. An empty format is "G".
// Halfway cases round away from zero. Any other format raises Engine::NotSupportedError.
std::string FormatNumber(float value, std::string_view format, const NumberFormatInfo& info);

}  // namespace Quillfen::Vessant::Common::Snapshotting
