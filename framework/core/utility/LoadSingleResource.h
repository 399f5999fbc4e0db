// Loads the one asset of a type at a resource path; none or several is a configuration error.
#pragma once

#include <string>
#include <string_view>

#include "engine/data/Resources.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/utility/FormattedName.h"

namespace Quillfen::Vessant::Common::Utility::Utils {

// Every asset of type T at `path` under all resource roots must be exactly one; it is returned.
template <typename T>
T* LoadSingleResource(std::string_view path) {
    const auto found = Engine::Resources::LoadAll<T>(path);
    if (found.size() == 1) return found.front();
    if (found.empty())
        throw Core::VessantCommonException(
            "No instances of " + GetFormattedName<T>() +
            " found! Make sure an instance exists under the root of a Resources "
            "folder.");
    throw Core::VessantCommonException("Multiple instances of " + GetFormattedName<T>() +
                                       " found! Make sure there is only one instance under the roots of all "
                                       "Resources folders combined.");
}

}  // namespace Quillfen::Vessant::Common::Utility::Utils
