// Standard numeric formats, rounded from the exact decimal value of each float.
#include "framework/presentation/snapshots/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Exception.h"

namespace Quillfen::Vessant::Common::Snapshotting {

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

Digits RoundedFixed(double magnitude, int decimals) {
    std::string exact = fmt::format("{:.160f}", magnitude);
    const size_t point = exact.find('.');
    std::string integer = exact.substr(0, point);
    std::string fraction = exact.substr(point + 1);
    const bool roundUp = fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals));
    if (roundUp) {
        std::string all = integer + fraction;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[static_cast<size_t>(i)];
        integer = all.substr(0, all.size() - static_cast<size_t>(decimals));
        fraction = all.substr(all.size() - static_cast<size_t>(decimals));
    }
    return {integer, fraction};
}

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
    std::string text = std::signbit(value) ? info.negativeSign : "";
    text += group ? Grouped(digits.integer, info.groupSeparator) : digits.integer;
    if (decimals > 0) text += info.decimalSeparator + digits.fraction;
    return text;
}

// d.ddddE+ddd with `decimals` digits after the point.
std::string Exponent(float value, int decimals, char letter, const NumberFormatInfo& info) {
    double magnitude = std::fabs(static_cast<double>(value));
    int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
    Digits digits = RoundedFixed(magnitude / std::pow(10.0, exponent), decimals);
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

// Shortest round-trip form for a float without precision; otherwise `precision` significant digits, fixed
// point unless the exponent is below -5 or not below the precision.
std::string General(float value, int precision, const NumberFormatInfo& info) {
    if (precision <= 0) {
        const std::string text = fmt::format("{}", value);
        std::string out;
        for (char c : text) {
            if (c == '.')
                out += info.decimalSeparator;
            else if (c == '-')
                out += info.negativeSign;
            else if (c == 'e')
                out += 'E';
            else
                out += c;
        }
        return out;
    }
    const double magnitude = std::fabs(static_cast<double>(value));
    const int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
    if (exponent < -5 || exponent >= precision) return Exponent(value, precision - 1, 'E', info);
    std::string text = Fixed(value, std::max(0, precision - 1 - exponent), false, info);
    // Trailing zeros of the fraction are dropped in the general form.
    const size_t point = text.find(info.decimalSeparator);
    if (point != std::string::npos) {
        size_t end = text.size();
        while (end > point + info.decimalSeparator.size() && text[end - 1] == '0') --end;
        if (end == point + info.decimalSeparator.size()) end = point;
        text.resize(end);
    }
    return text;
}

}  // namespace

std::string FormatNumber(float value, std::string_view format, const NumberFormatInfo& info) {
    if (format.empty()) format = "G";
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    const std::string_view precisionText = format.substr(1);
    int precision = -1;
    if (!precisionText.empty()) {
        if (precisionText.size() > 2 || !std::isdigit(static_cast<unsigned char>(precisionText[0])) ||
            (precisionText.size() == 2 && !std::isdigit(static_cast<unsigned char>(precisionText[1]))))
            throw Engine::NotSupportedError("Format specifier was invalid.");
        precision = std::atoi(std::string(precisionText).c_str());
    }
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : info.negativeSign + "Infinity";
    switch (letter) {
        case 'F':
            return Fixed(value, precision < 0 ? 2 : precision, false, info);
        case 'N':
            return Fixed(value, precision < 0 ? 2 : precision, true, info);
        case 'E':
            return Exponent(value, precision < 0 ? 6 : precision, format[0] == 'e' ? 'e' : 'E', info);
        case 'G':
            return General(value, precision, info);
        default:
            throw Engine::NotSupportedError("Format specifier was invalid.");
    }
}

}  // namespace Quillfen::Vessant::Common::Snapshotting
