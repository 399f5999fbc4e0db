/*
 * Builds framework exceptions that wrap a standard engine error of the same message, so a handler
 * can read either layer. The factories return the exception and leave throwing to the caller.
 */
#include "framework/core/diagnostics/VessantException.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace Quillfen::Vessant::Common::Core {

namespace {
// Empty text counts as blank, since all_of is true for an empty range. Taking unsigned char keeps
// negative char values out of isspace, where they are undefined.
bool IsNullOrWhiteSpace(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

VessantCommonException VessantCommonException::FromArgumentOutOfRangeText(std::string_view paramName,
                                                                          const std::string& valueText,
                                                                          std::string_view details) {
    std::string message = fmt::format("{0} is out of range with a value of {1}", paramName, valueText);
    // For "count", "7" and details "max 5", a second line "Details: max 5" follows the range
    // message.
    if (!IsNullOrWhiteSpace(details)) message += fmt::format("\nDetails: {0}", details);
    auto inner = std::make_exception_ptr(Engine::ArgumentOutOfRangeError(message));
    return VessantCommonException(message, inner);
}

VessantCommonException VessantCommonException::FromNotSupported(const std::string& message) {
    return VessantCommonException(message, std::make_exception_ptr(Engine::NotSupportedError(message)));
}

}  // namespace Quillfen::Vessant::Common::Core
