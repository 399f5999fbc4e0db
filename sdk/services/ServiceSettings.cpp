// Reading service settings from the environment and the data directory's settings file.
#include "sdk/services/ServiceSettings.h"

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

// The `name` object of the settings file, or nullopt when there is none to use. Parser messages are not
// logged: they quote the text around a fault, which may be a key itself.
std::optional<nlohmann::json> ReadSection(const std::filesystem::path& file, std::string_view name,
                                          std::string_view owner) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    // A pipe or a device would block the start-up on reading.
    if (!std::filesystem::is_regular_file(file, ec)) {
        Engine::Log::Warning("{0}: {1} is not a regular file; ignored.", owner, file.filename().string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::Log::Warning("{0}: cannot open {1}.", owner, file.filename().string());
        return std::nullopt;
    }
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Engine::Log::Warning("{0}: {1} is not a JSON object; its {2} settings are ignored.", owner,
                             file.filename().string(), name);
        return std::nullopt;
    }
    auto section = document.find(name);
    if (section == document.end()) return std::nullopt;
    if (!section->is_object()) {
        Engine::Log::Warning("{0}: \"{1}\" in {2} is not an object; ignored.", owner, name,
                             file.filename().string());
        return std::nullopt;
    }
    return *section;
}

// The string at `field`; a value of another type is ignored with a warning that names only the field.
std::string StringField(const nlohmann::json& section, std::string_view name, const char* field,
                        std::string_view owner) {
    auto it = section.find(field);
    if (it == section.end()) return "";
    if (!it->is_string()) {
        Engine::Log::Warning("{0}: {1}.{2} in {3} is not a string; ignored.", owner, name, field,
                             ServiceSettings::FileName);
        return "";
    }
    return it->get<std::string>();
}

}  // namespace

void ServiceSettings::Load(const std::filesystem::path& dataDirectory, std::string_view section,
                           std::string_view owner, std::initializer_list<Source> sources) {
    bool missing = false;
    for (const Source& source : sources) {
        *source.value = Environment(source.variable);
        missing = missing || source.value->empty();
    }
    if (!missing || dataDirectory.empty()) return;
    const auto values = ReadSection(dataDirectory / FileName, section, owner);
    if (!values) return;
    for (const Source& source : sources)
        if (source.value->empty()) *source.value = StringField(*values, section, source.field, owner);
}

}  // namespace Quillfen::SDK::Services
