// Text from outside (stored keys and values, file contents) made safe to print on a terminal or in a log:
// it can neither start a new line nor send the terminal an escape sequence.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Control characters as C escapes ("\n", "\t", "\x1b", ...) and the backslash as "\\"; all else, UTF-8
// included, unchanged.
std::string PrintableText(std::string_view text);

}  // namespace Engine
