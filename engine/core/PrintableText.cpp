/*
 * Works one byte at a time; the bytes of multi-byte UTF-8 characters are all 0x80 or above, so
 * they reach the default case and are copied.
 */
#include "engine/core/PrintableText.h"

#include <fmt/format.h>

namespace Engine {

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Without the cast, a signed char such as 0xc3 would be negative and be escaped.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
                else
                    out += c;
        }
    }
    return out;
}

}  // namespace Engine
