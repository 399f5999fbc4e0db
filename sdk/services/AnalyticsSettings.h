// The analytics collector's account settings: the game key, the secret key that signs every request, and
// the collector's base address. They are never part of the authored data; they come from the environment
// (QUILLFEN_ANALYTICS_GAME_KEY, QUILLFEN_ANALYTICS_SECRET_KEY, QUILLFEN_ANALYTICS_URL) or else from
// settings.json in the data directory:
//   {"analytics": {"gameKey": "...", "secretKey": "...", "url": "https://..."}}
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Application.h"

namespace Quillfen::SDK::Services {

struct AnalyticsSettings {
    static constexpr const char* GameKeyVariable = "QUILLFEN_ANALYTICS_GAME_KEY";
    static constexpr const char* SecretKeyVariable = "QUILLFEN_ANALYTICS_SECRET_KEY";
    static constexpr const char* UrlVariable = "QUILLFEN_ANALYTICS_URL";
    static constexpr const char* SandboxUrl = "https://sandbox-api.gameanalytics.com";
    static constexpr const char* ProductionUrl = "https://api.gameanalytics.com";

    std::string gameKey;
    std::string secretKey;
    std::string baseUrl;  // without a trailing slash

    // The settings of `dataDirectory` (see above); without a configured address, the sandbox for
    // development builds and production for release builds.
    static AnalyticsSettings Load(const std::filesystem::path& dataDirectory, Engine::BuildKind buildKind);

    // Nullopt when the transport may run; else why not, in words that never contain the secret.
    std::optional<std::string> Problem() const;

    // Whether `url` may carry events: https to anywhere, plain http only to a loopback address.
    static bool IsAllowedUrl(std::string_view url);
};

}  // namespace Quillfen::SDK::Services
