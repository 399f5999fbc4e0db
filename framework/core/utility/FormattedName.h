// Formatted type names for log prefixes and messages ("EventBus<LevelStartEvent>"), and Before.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::Utility {

namespace Extensions {

// The type's own name without namespaces or enclosing classes; a template with its arguments formatted
// by the same rule, joined by ", ".
inline std::string GetFormattedName(const std::type_info& type) {
    return Engine::FormattedTypeName(type);
}

// The part of `original` in front of the first occurrence of `phrase`, or all of `original`.
inline std::string Before(std::string_view original, std::string_view phrase) {
    const size_t at = original.find(phrase);
    return std::string(at == std::string_view::npos ? original : original.substr(0, at));
}

}  // namespace Extensions

namespace Utils {

template <typename T>
std::string GetFormattedName() {
    return Extensions::GetFormattedName(typeid(T));
}

}  // namespace Utils

}  // namespace Quillfen::Vessant::Common::Utility
