// The attribution account's settings: the developer key and the application id. They are never part of
// the authored data; they come from the environment (QUILLFEN_ATTRIBUTION_DEV_KEY,
// QUILLFEN_ATTRIBUTION_APP_ID) or else from settings.json in the data directory:
//   {"attribution": {"devKey": "...", "appID": "..."}}
#pragma once

#include <filesystem>
#include <string>

#include "sdk/services/ServiceSettings.h"

namespace Quillfen::SDK::Services {

struct AttributionSettings {
    static constexpr const char* DevKeyVariable = "QUILLFEN_ATTRIBUTION_DEV_KEY";
    static constexpr const char* AppIDVariable = "QUILLFEN_ATTRIBUTION_APP_ID";
    static constexpr const char* SettingsFileName = ServiceSettings::FileName;

    std::string devKey;
    std::string appID;

    // Each value from its environment variable when that is set and not empty, else from the settings
    // file of `dataDirectory` (none when the directory is empty). A file that cannot be read gives a
    // warning that never quotes the file's contents.
    static AttributionSettings Load(const std::filesystem::path& dataDirectory);
};

// Overwrites a secret's bytes (in a way the compiler keeps) and empties it, so that it does not linger in
// memory once released.
void WipeSecret(std::string& secret);

}  // namespace Quillfen::SDK::Services
