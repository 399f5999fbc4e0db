// Account settings of the outside services (keys, ids, addresses): never part of the authored data, they
// come from environment variables or else from one section of settings.json in the data directory:
//   {"attribution": {...}, "analytics": {...}}
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Quillfen::SDK::Services {

struct ServiceSettings {
    static constexpr const char* FileName = "settings.json";

    // One setting: the environment variable that wins when set and not empty, the field of the section
    // that stands in for it, and where the value goes.
    struct Source {
        const char* variable;
        const char* field;
        std::string* value;
    };

    // Fills every value from its variable, then those still empty from `section` of the settings file of
    // `dataDirectory` (read only when needed; none when the directory is empty). A file or field that
    // cannot be used gives a warning starting with `owner` that never quotes the file's contents.
    static void Load(const std::filesystem::path& dataDirectory, std::string_view section,
                     std::string_view owner, std::initializer_list<Source> sources);
};

}  // namespace Quillfen::SDK::Services
