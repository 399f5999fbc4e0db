// Standard numeric formats, rounded from the exact decimal value of each float.
#include "framework/presentation/snapshots/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Exception.h"

namespace Quillfen::Vessant::Common::Snapshotting {

// Turns a float into text for the F, N, E and G formats. FormatNumber parses the letter and
// precision, deals with NaN and infinities, then hands over to Fixed, Exponent or General. Those
// get decimal digits as strings from RoundedFixed or SignificantDigits, which round on the digits
// themselves rather than by float arithmetic, and then add the sign, separators and exponent. The
// symbols come from the NumberFormatInfo passed along; the invariant one is a single shared
// constant built on first use.
const NumberFormatInfo& NumberFormatInfo::Invariant() {
    static const NumberFormatInfo info;
    return info;
}

namespace {

// The exact decimal digits of |value| (every float has a finite decimal expansion of at most 149
// fractional digits) rounded half away from zero to `decimals` fractional digits.
struct Digits {
    std::string integer;
    std::string fraction;
};

// Expects a non-negative magnitude and 0 to 159 decimals, since the digit after the last one kept
// is read from a 160-digit fraction. FormatNumber admits at most 99.
Digits RoundedFixed(double magnitude, int decimals) {
    std::string exact = fmt::format("{:.160f}", magnitude);
    const size_t point = exact.find('.');
    std::string integer = exact.substr(0, point);
    std::string fraction = exact.substr(point + 1);
    // The first dropped digit settles the rounding: 5 or more means at least half. 0.25 to one
    // decimal sees '5' and becomes 0.3.
    const bool roundUp = fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals));
    if (roundUp) {
        // Integer and fraction are joined so that a carry can cross the decimal point. 9.96 to one
        // decimal gives "99", which turns to "00" and then "100", split again into "10" and "0".
        std::string all = integer + fraction;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
        // A negative index means that every digit was 9, so the number grows by one leading digit.
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[static_cast<size_t>(i)];
        integer = all.substr(0, all.size() - static_cast<size_t>(decimals));
        fraction = all.substr(all.size() - static_cast<size_t>(decimals));
    }
    return {integer, fraction};
}

// A separator goes before a digit when the count of digits left, itself included, is a multiple of
// three. "1234567" gets one at i = 1 (six left) and i = 4 (three left): "1,234,567". The i > 0
// test keeps "123" from starting with a separator.
std::string Grouped(const std::string& integer, const std::string& separator) {
    std::string out;
    const size_t count = integer.size();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) out += separator;
        out += integer[i];
    }
    return out;
}

std::string Fixed(float value, int decimals, bool group, const NumberFormatInfo& info) {
    const Digits digits = RoundedFixed(std::fabs(static_cast<double>(value)), decimals);
    // The sign is taken from the input, not from the rounded digits, so -0.04 with one decimal is
    // written "-0.0".
    std::string text = std::signbit(value) ? info.negativeSign : "";
    text += group ? Grouped(digits.integer, info.groupSeparator) : digits.integer;
    if (decimals > 0) text += info.decimalSeparator + digits.fraction;
    return text;
}

// d.ddddE+ddd with `decimals` digits after the point.
std::string Exponent(float value, int decimals, char letter, const NumberFormatInfo& info) {
    double magnitude = std::fabs(static_cast<double>(value));
    // Zero has no logarithm, so its exponent is set to 0 directly.
    int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
    Digits digits = RoundedFixed(magnitude / std::pow(10.0, exponent), decimals);
    // 9.996 with two decimals rounds to "10.00", which has two integer digits. The exponent goes
    // up to 1 and the unrounded magnitude is scaled again, to 0.9996, giving "1.00" and so
    // 1.00E+001.
    if (digits.integer.size() > 1) {  // rounding or the division carried over to 10
        ++exponent;
        digits = RoundedFixed(magnitude / std::pow(10.0, exponent), decimals);
    }
    std::string text = std::signbit(value) ? info.negativeSign : "";
    text += digits.integer;
    if (decimals > 0) text += info.decimalSeparator + digits.fraction;
    text += letter;
    text += exponent < 0 ? info.negativeSign : "+";
    text += fmt::format("{:03d}", std::abs(exponent));
    return text;
}

// The significant digits of |value| (no trailing zeros, at least one digit) and the decimal exponent of
// the first: the shortest round-trip digits without a precision, else `precision` digits rounded half
// away from zero from the exact decimal value.
struct Significant {
    std::string digits;
    int exponent = 0;
};

// Digits carry no decimal point; the exponent places it. 123.456 has exponent 2 and 0.05 has
// exponent -2. Zero is answered first because it has no first significant digit to search for.
Significant SignificantDigits(float value, int precision) {
    Significant out;
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0) return {"0", 0};
    // A precision of 0 is treated like a missing one. The float overload of to_chars is used on
    // purpose: widened to double, 0.1f would need many more digits to round-trip.
    if (precision <= 0) {
        char buffer[32];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific)
                .ptr;
        const std::string_view text(buffer, static_cast<size_t>(end - buffer));
        const size_t e = text.find('e');
        for (char c : text.substr(0, e))
            if (c != '.') out.digits += c;
        out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    } else {
        const std::string exact = fmt::format("{:.160f}", magnitude);
        const size_t point = exact.find('.');
        std::string all = exact.substr(0, point) + exact.substr(point + 1);
        const size_t first = all.find_first_not_of('0');
        // With the point removed, the index of the first nonzero digit gives the exponent. For
        // 0.05 the point is at 1 and the first nonzero digit at 2, so 1 - 1 - 2 = -2.
        out.exponent = static_cast<int>(point) - 1 - static_cast<int>(first);
        all = all.substr(first);
        const bool roundUp =
            all.size() > static_cast<size_t>(precision) && all[static_cast<size_t>(precision)] >= '5';
        all.resize(std::min(all.size(), static_cast<size_t>(precision)));
        if (roundUp) {
            int i = static_cast<int>(all.size()) - 1;
            while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
            // All kept digits were 9: 999.6 at precision 3 goes from "999" to "000" to "1000".
            // Dropping the last zero keeps three digits, and the exponent rises from 2 to 3.
            if (i < 0) {
                all.insert(all.begin(), '1');
                all.pop_back();
                ++out.exponent;
            } else {
                ++all[static_cast<size_t>(i)];
            }
        }
        out.digits = all;
    }
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

// Fixed point when the exponent lies in [-4, precision), else d.ddE+dd with at least two exponent digits;
// trailing zeros are dropped in both forms. Without a precision the digits are the shortest round-trip
// ones and the threshold is the greater of their count and the seven digits of a float.
std::string General(float value, int precision, char exponentLetter, const NumberFormatInfo& info) {
    const Significant s = SignificantDigits(value, precision);
    // 12345678 has eight shortest digits, so the threshold is 8 and exponent 7 stays in fixed
    // point. 10000000 has one digit, so the threshold is 7 and it becomes "1E+07".
    const int threshold = precision > 0 ? precision : std::max(static_cast<int>(s.digits.size()), 7);
    std::string text = std::signbit(value) ? info.negativeSign : "";
    if (s.exponent > -5 && s.exponent < threshold) {
        if (s.exponent < 0) {
            // An exponent of -4 puts three zeros after the point: 0.0001. An exponent of -5 falls
            // through to the exponent form, "1E-05".
            text += "0" + info.decimalSeparator + std::string(static_cast<size_t>(-s.exponent - 1), '0') +
                    s.digits;
        } else {
            const size_t integerDigits = static_cast<size_t>(s.exponent) + 1;
            std::string digits = s.digits;
            // Trailing zeros were stripped from the digits, so integer places must be filled
            // again: 1500 arrives as "15" with exponent 3 and is padded to "1500".
            if (digits.size() < integerDigits) digits.append(integerDigits - digits.size(), '0');
            text += digits.substr(0, integerDigits);
            if (digits.size() > integerDigits) text += info.decimalSeparator + digits.substr(integerDigits);
        }
        return text;
    }
    text += s.digits.substr(0, 1);
    if (s.digits.size() > 1) text += info.decimalSeparator + s.digits.substr(1);
    text += exponentLetter;
    text += s.exponent < 0 ? info.negativeSign : "+";
    text += fmt::format("{:02d}", std::abs(s.exponent));
    return text;
}

}  // namespace

std::string FormatNumber(float value, std::string_view format, const NumberFormatInfo& info) {
    // Also guarantees that format[0] and substr(1) below have a character to work on.
    if (format.empty()) format = "G";
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    const std::string_view precisionText = format.substr(1);
    // -1 marks a missing precision, so that an explicit 0, as in "F0", is kept apart from the
    // default number of decimals.
    int precision = -1;
    if (!precisionText.empty()) {
        if (precisionText.size() > 2 || !std::isdigit(static_cast<unsigned char>(precisionText[0])) ||
            (precisionText.size() == 2 && !std::isdigit(static_cast<unsigned char>(precisionText[1]))))
            throw Engine::NotSupportedError("Format specifier was invalid.");
        precision = std::atoi(std::string(precisionText).c_str());
    }
    // These values have no digits to extract, so they must return before the formatting functions
    // run.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : info.negativeSign + "Infinity";
    switch (letter) {
        case 'F':
            return Fixed(value, precision < 0 ? 2 : precision, false, info);
        case 'N':
            return Fixed(value, precision < 0 ? 2 : precision, true, info);
        case 'E':
            // The switch uses the upper-case letter, but the case of the original one picks the
            // exponent letter: "e2" writes 'e', "E2" writes 'E'.
            return Exponent(value, precision < 0 ? 6 : precision, format[0] == 'e' ? 'e' : 'E', info);
        case 'G':
            return General(value, precision, format[0] == 'g' ? 'e' : 'E', info);
        default:
            throw Engine::NotSupportedError("Format specifier was invalid.");
    }
}

}  // namespace Quillfen::Vessant::Common::Snapshotting
