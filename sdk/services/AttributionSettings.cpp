// Reading the attribution settings from the environment and the data directory's settings file.
#include "sdk/services/AttributionSettings.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"

namespace Quillfen::SDK::Services {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The "attribution" object of the settings file, or nullopt when there is none to use. Parser messages
// are not logged: they quote the text around a fault, which may be the key itself.
std::optional<nlohmann::json> ReadAttributionSection(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::Log::Warning("AttributionSettings: cannot open {0}.", file.filename().string());
        return std::nullopt;
    }
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Engine::Log::Warning(
            "AttributionSettings: {0} is not a JSON object; its attribution settings are "
            "ignored.",
            file.filename().string());
        return std::nullopt;
    }
    auto section = document.find("attribution");
    if (section == document.end()) return std::nullopt;
    if (!section->is_object()) {
        Engine::Log::Warning("AttributionSettings: \"attribution\" in {0} is not an object; ignored.",
                             file.filename().string());
        return std::nullopt;
    }
    return *section;
}

// The string at `name`; a value of another type is ignored with a warning that names only the field.
std::string StringField(const nlohmann::json& section, const char* name, const std::string& fileName) {
    auto it = section.find(name);
    if (it == section.end()) return "";
    if (!it->is_string()) {
        Engine::Log::Warning("AttributionSettings: attribution.{0} in {1} is not a string; ignored.", name,
                             fileName);
        return "";
    }
    return it->get<std::string>();
}

}  // namespace

AttributionSettings AttributionSettings::Load(const std::filesystem::path& dataDirectory) {
    AttributionSettings settings{Environment(DevKeyVariable), Environment(AppIDVariable)};
    if ((!settings.devKey.empty() && !settings.appID.empty()) || dataDirectory.empty()) return settings;
    const std::filesystem::path file = dataDirectory / SettingsFileName;
    const auto section = ReadAttributionSection(file);
    if (!section) return settings;
    if (settings.devKey.empty()) settings.devKey = StringField(*section, "devKey", SettingsFileName);
    if (settings.appID.empty()) settings.appID = StringField(*section, "appID", SettingsFileName);
    return settings;
}

}  // namespace Quillfen::SDK::Services
