/*
 * Turns numbers into display text and draws random capitals. Signed numbers take their digits from
 * Engine::ToText, while timers and near-integer values are floored or rounded explicitly and then
 * printed by fmt. FormatClampIntegerIfTooClose falls back to FormatN2, and
 * GetRandomUppercaseString calls the single-letter draw once per character.
 */
#include "framework/core/utility/TextExtensions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/services/Random.h"

namespace Quillfen::Vessant::Common::Utility {

namespace Extensions {

std::string ToNumberWithSign(int value) {
    return fmt::format("{0}{1}", value > 0 ? "+" : "", Engine::ToText(value));
}
std::string ToNumberWithSign(float value) {
    return fmt::format("{0}{1}", value > 0 ? "+" : "", Engine::ToText(value));
}
std::string ToNumberWithSign(double value) {
    return fmt::format("{0}{1}", value > 0 ? "+" : "", Engine::ToText(value));
}

std::string FormatTimer(float value) {
    // With 0 as the first argument, std::max also turns NaN into 0.
    const float v = std::max(0.0f, value);
    const float minutes = std::floor(v / 60.0f);
    // Flooring comes before printing because .0f rounds: 59.7 would otherwise show as 60. A value
    // of 125.7 gives "02:05".
    const float seconds = std::floor(std::fmod(v, 60.0f));
    // Printed from the floored floats, so that huge values cannot overflow an integer.
    return fmt::format("{0:02.0f}:{1:02.0f}", minutes, seconds);
}

}  // namespace Extensions

namespace Utils {

namespace {
// Two decimals with a "," between groups of three integer digits.
std::string FormatN2(float value) {
    const std::string plain = fmt::format("{:.2f}", value);
    const size_t start = plain[0] == '-' ? 1 : 0;
    const size_t point = plain.find('.');
    if (point == std::string::npos) return plain;  // infinity and NaN
    std::string grouped = plain.substr(0, start);
    for (size_t i = start; i < point; ++i) {
        grouped += plain[i];
        // Integer digits still to come: in 1234.50 three remain after the 1, so a comma follows
        // it; none remain after the 4, so no comma touches the point.
        const size_t left = point - i - 1;
        if (left > 0 && left % 3 == 0) grouped += ',';
    }
    return grouped + plain.substr(point);
}
}  // namespace

std::string FormatClampIntegerIfTooClose(float value, float minDistance) {
    const float rounded =
        std::nearbyint(value);  // the default rounding mode sends halves to the even neighbour
    if (std::abs(value - rounded) > minDistance) return FormatN2(value);
    // Negative zero, as from -0.2, compares equal to 0 and is replaced, so "-0" is not printed.
    return fmt::format("{:.0f}", rounded == 0.0f ? 0.0f : rounded);
}

std::string GetLevelName(int levelIndex) {
    return fmt::format("Level_{0}", levelIndex);
}

char GetRandomUppercaseEnglishLetter(std::string_view except) {
    std::string candidates;
    // Filtering first lets a single draw suffice, without retries. The match is case-sensitive, so
    // lowercase letters in `except` exclude nothing.
    for (char letter : EnglishAlphabetUppercase)
        if (except.find(letter) == std::string_view::npos) candidates += letter;
    if (candidates.empty())
        throw Engine::ArgumentOutOfRangeError(
            "Index was out of range. Must be non-negative and less than the size of the collection.");
    return candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

std::string GetRandomUppercaseString(int length, std::string_view excludedLetters) {
    std::string text;
    // Letters may repeat. A length of 0 or less draws none and gives an empty string, even when
    // all letters are excluded.
    for (int i = 0; i < length; ++i) text += GetRandomUppercaseEnglishLetter(excludedLetters);
    return text;
}

}  // namespace Utils

}  // namespace Quillfen::Vessant::Common::Utility
