// Where the analytics keys and the collector's address come from, which addresses may carry events, and
// the default address of each build kind.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/services/Log.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AnalyticsSettings.h"

namespace {

using Engine::BuildKind;
using Quillfen::SDK::Services::AnalyticsSettings;
using SdkTesting::ScopedEnvironment;

// Each case gives the sources that are present and the secret and address that must win. The
// secret has no default, so it stays empty when no source names it; the address falls back to the
// build kind's own.
TEST(AnalyticsSettings, EnvironmentComesFirstThenTheSettingsFileThenTheBuildKindsAddress) {
    struct Case {
        const char* what;
        // No value means the variable is not set for the case, which lets the next source decide.
        std::optional<std::string> envSecret, envUrl;
        // A null pointer means that no settings.json is written at all.
        const char* file;
        BuildKind kind;
        const char* secret;
        const char* url;
    };
    const char* file =
        R"({"analytics": {"gameKey": "g", "secretKey": "file-secret", "url": "https://f.example/"}})";
    const Case cases[] = {
        {"nothing: the sandbox in development", std::nullopt, std::nullopt, nullptr, BuildKind::Development,
         "", AnalyticsSettings::SandboxUrl},
        {"nothing: production in release", std::nullopt, std::nullopt, nullptr, BuildKind::Release, "",
         AnalyticsSettings::ProductionUrl},
        {"the file, its trailing slash dropped", std::nullopt, std::nullopt, file, BuildKind::Release,
         "file-secret", "https://f.example"},
        {"the environment wins", "env-secret", "http://127.0.0.1:9", file, BuildKind::Release, "env-secret",
         "http://127.0.0.1:9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared although no case checks it, so that a key set on the machine running the tests
        // cannot take part.
        ScopedEnvironment key(AnalyticsSettings::GameKeyVariable, std::nullopt);
        ScopedEnvironment secret(AnalyticsSettings::SecretKeyVariable, c.envSecret);
        ScopedEnvironment url(AnalyticsSettings::UrlVariable, c.envUrl);
        SdkTesting::TempDirectory data;
        if (c.file) SdkTesting::WriteFile(data.path() / "settings.json", c.file);
        const AnalyticsSettings settings = AnalyticsSettings::Load(data.path(), c.kind);
        EXPECT_EQ(settings.secretKey, c.secret);
        EXPECT_EQ(settings.baseUrl, c.url);
    }
}

TEST(AnalyticsSettings, PlainHttpIsAllowedOnlyToALoopbackAddress) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.example.com", true},
        {"https://api.example.com:8443/base", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.1.2.3", true},
        {"http://localhost:9/x", true},
        {"http://[::1]:9", true},
        {"http://api.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://127.0.0.1@example.com", false},
        {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsSettings::IsAllowedUrl(c.url), c.allowed) << c.url;
}

// Problem gives no value for usable settings and otherwise a text meant for people. One message
// covers a missing game key and a missing secret, so it does not say which of the two is absent.
TEST(AnalyticsSettings, ProblemsNameWhatIsMissingAndNeverTheSecret) {
    const std::string secret = "s3cr3t-9f8e";
    const struct {
        AnalyticsSettings settings;
        std::optional<std::string> problem;
    } cases[] = {
        {{"game", secret, "https://c.example"}, std::nullopt},
        {{"", secret, "https://c.example"}, "no game key or secret key"},
        {{"game", "", "https://c.example"}, "no game key or secret key"},
        {{"game", secret, "http://c.example"},
         "the collector address must be https (plain http only to a loopback address)"},
        {{"ga/../me", secret, "https://c.example"},
         "the game key has characters other than letters, digits, '-' and '_'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.settings.Problem(), c.problem);
        if (auto problem = c.settings.Problem()) {
            // Three of the problem cases carry the secret, so this would catch a message that
            // printed the settings as they are.
            EXPECT_EQ(problem->find(secret), std::string::npos);
        }
    }
}

// The file has a comma with nothing after it and lacks its last brace, so it cannot be parsed. The
// secret stands right before the error, where a message quoting the input would show it.
TEST(AnalyticsSettings, ABadSettingsFileIsIgnoredWithAWarningThatNeverQuotesIt) {
    const std::string secret = "s3cr3t-KEY-1a2b";
    ScopedEnvironment key(AnalyticsSettings::GameKeyVariable, std::nullopt);
    // Without this a secret from the environment would win, and the check for an empty one would
    // say nothing about the file.
    ScopedEnvironment value(AnalyticsSettings::SecretKeyVariable, std::nullopt);
    SdkTesting::TempDirectory data;
    SdkTesting::WriteFile(data.path() / "settings.json",
                          R"({"analytics": {"secretKey": ")" + secret + R"(", })");
    Engine::LogCapture log;
    const AnalyticsSettings settings = AnalyticsSettings::Load(data.path(), BuildKind::Development);
    EXPECT_EQ(settings.secretKey, "");
    EXPECT_EQ(
        log.Count(Engine::LogLevel::Warning, "settings.json is not a JSON object; its analytics settings"),
        1u);
    // Every captured line is searched, not just the warning counted above.
    for (const Engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos);
}

}  // namespace
