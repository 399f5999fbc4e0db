// Reading the attribution settings from the environment and the data directory's settings file.
#include "sdk/services/AttributionSettings.h"

#include <cstring>

#include "sdk/services/ServiceSettings.h"

namespace Quillfen::SDK::Services {

AttributionSettings AttributionSettings::Load(const std::filesystem::path& dataDirectory) {
    AttributionSettings settings;
    ServiceSettings::Load(
        dataDirectory, "attribution", "AttributionSettings",
        {{DevKeyVariable, "devKey", &settings.devKey}, {AppIDVariable, "appID", &settings.appID}});
    return settings;
}

void WipeSecret(std::string& secret) {
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace Quillfen::SDK::Services
