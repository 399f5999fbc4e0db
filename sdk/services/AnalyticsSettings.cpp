// Reading the analytics settings and checking the collector's address.
#include "sdk/services/AnalyticsSettings.h"

#include <cctype>

#include "sdk/services/ServiceSettings.h"

namespace Quillfen::SDK::Services {

namespace {

// Collects the collector's keys and base address and judges whether they may be used. Load takes
// what ServiceSettings supplies, picks a default address by build kind and trims it, but rejects
// nothing. That is left to Problem, which has IsAllowedUrl judge the parsed host, not the raw
// text.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The host of an http(s) address, without user information or port ("[::1]" keeps its brackets).
std::string_view Host(std::string_view url) {
    // Needs "://" in the text, which IsAllowedUrl has checked by prefix; without it, npos + 3
    // would wrap round to 2.
    const size_t scheme = url.find("://");
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The path is already cut off, so an '@' in it does not count. "localhost:80@other/x" gives
    // "other", not "localhost".
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // With no closing bracket, npos + 1 wraps to 0 and the host comes out empty, which
    // IsAllowedUrl refuses.
    if (StartsWith(rest, "[")) return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

// A dotted IPv4 address in 127.0.0.0/8 (a host name that merely starts with "127." is not one).
bool IsLoopbackIPv4(std::string_view host) {
    if (!StartsWith(host, "127.")) return false;
    for (char c : host)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    return true;
}

}  // namespace

AnalyticsSettings AnalyticsSettings::Load(const std::filesystem::path& dataDirectory,
                                          Engine::BuildKind buildKind) {
    AnalyticsSettings settings;
    ServiceSettings::Load(dataDirectory, "analytics", "AnalyticsSettings",
                          {{GameKeyVariable, "gameKey", &settings.gameKey},
                           {SecretKeyVariable, "secretKey", &settings.secretKey},
                           {UrlVariable, "url", &settings.baseUrl}});
    // Must come before the trimming below, since an address made only of slashes ends up empty and
    // is then refused by Problem instead of replaced.
    if (settings.baseUrl.empty())
        settings.baseUrl = buildKind == Engine::BuildKind::Release ? ProductionUrl : SandboxUrl;
    while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
    return settings;
}

std::optional<std::string> AnalyticsSettings::Problem() const {
    if (gameKey.empty() || secretKey.empty()) return "no game key or secret key";
    if (!IsAllowedUrl(baseUrl))
        return "the collector address must be https (plain http only to a loopback address)";
    // The key becomes part of the request path.
    for (char c : gameKey)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return "the game key has characters other than letters, digits, '-' and '_'";
    return std::nullopt;
}

bool AnalyticsSettings::IsAllowedUrl(std::string_view url) {
    if (StartsWith(url, "https://")) return !Host(url).empty();
    if (!StartsWith(url, "http://")) return false;
    const std::string_view host = Host(url);
    return host == "localhost" || host == "[::1]" || IsLoopbackIPv4(host);
}

}  // namespace Quillfen::SDK::Services
