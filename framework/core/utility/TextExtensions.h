// Text helpers: signed numbers, timers, near-integer formatting, level names, joining, random capitals.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::Utility {

namespace Extensions {

// "+" for values above 0, then the number in its default text form: "+3", "0", "-2".
std::string ToNumberWithSign(int value);
std::string ToNumberWithSign(float value);
std::string ToNumberWithSign(double value);

// "mm:ss" of a number of seconds, at least two digits each; negative values give "00:00", minutes are
// not capped ("60:00" for an hour).
std::string FormatTimer(float value);

// The default texts of the elements joined with `separator`.
template <typename Range>
std::string JoinToString(const Range& source, std::string_view separator) {
    std::string text;
    bool first = true;
    for (const auto& element : source) {
        if (!first) text += separator;
        first = false;
        text += Engine::ToText(element);
    }
    return text;
}

}  // namespace Extensions

namespace Utils {

inline constexpr std::string_view EnglishAlphabetUppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The value as an integer when it lies within minDistance of its nearest integer (halves round to even),
// otherwise with two decimals and digit grouping ("1,234.50").
std::string FormatClampIntegerIfTooClose(float value, float minDistance);
// "Level_{index}".
std::string GetLevelName(int levelIndex);

// A capital letter drawn uniformly from those not in `except`. Excluding all 26 raises
// Engine::ArgumentOutOfRangeError.
char GetRandomUppercaseEnglishLetter(std::string_view except = {});
// `length` independent draws of such a letter.
std::string GetRandomUppercaseString(int length, std::string_view excludedLetters = {});

}  // namespace Utils

}  // namespace Quillfen::Vessant::Common::Utility
