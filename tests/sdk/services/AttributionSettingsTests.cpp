// Where the attribution key and app id come from: the environment first, then the data directory's
// settings file; bad files are ignored with warnings that never quote their contents.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "engine/services/Log.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AttributionSettings.h"

namespace {

using Engine::LogLevel;
using Quillfen::SDK::Services::AttributionSettings;
using SdkTesting::ScopedEnvironment;

// Exercises AttributionSettings::Load with its two environment variables and a settings file in
// the directory it is given. The tests that call Load first fix both variables with
// ScopedEnvironment, so what the machine running them happens to have set cannot change the
// result. Where a file matters it goes into a fresh TempDirectory, and a LogCapture opened before
// Load collects the warnings to check. The last test does not use Load: it hands WipeSecret a
// string and looks at the buffer afterwards.
TEST(AttributionSettings, EnvironmentComesFirstAndEachValueFallsBackOnItsOwn) {
    struct Case {
        const char* what;
        // nullopt stands for an unset variable and "" for one set to nothing; both must fall
        // through to the file.
        std::optional<std::string> envKey, envApp;
        const char* file;  // null: no settings file
        const char* devKey;
        const char* appID;
    };
    // File and environment use different texts, so each expected value tells which source supplied
    // it: "env-key" with "file-app" means the two were settled separately.
    const char* both = R"({"attribution": {"devKey": "file-key", "appID": "file-app"}})";
    const Case cases[] = {
        {"nothing anywhere", std::nullopt, std::nullopt, nullptr, "", ""},
        {"file only", std::nullopt, std::nullopt, both, "file-key", "file-app"},
        {"environment only", "env-key", "env-app", nullptr, "env-key", "env-app"},
        {"environment wins", "env-key", "env-app", both, "env-key", "env-app"},
        {"key from the environment, app from the file", "env-key", std::nullopt, both, "env-key", "file-app"},
        {"an empty variable counts as unset", "", "", both, "file-key", "file-app"},
        {"other settings beside ours", std::nullopt, std::nullopt,
         R"({"audio": {"volume": 1}, "attribution": {"devKey": "k"}})", "k", ""},
        {"no attribution section", std::nullopt, std::nullopt, R"({"audio": {}})", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvironment key(AttributionSettings::DevKeyVariable, c.envKey);
        ScopedEnvironment app(AttributionSettings::AppIDVariable, c.envApp);
        SdkTesting::TempDirectory data;
        // With a null file the directory exists but stays empty, so Load meets a missing file, not
        // a missing directory.
        if (c.file) SdkTesting::WriteFile(data.path() / AttributionSettings::SettingsFileName, c.file);
        const AttributionSettings settings = AttributionSettings::Load(data.path());
        EXPECT_EQ(settings.devKey, c.devKey);
        EXPECT_EQ(settings.appID, c.appID);
    }
}

TEST(AttributionSettings, WithoutDataDirectoryOnlyTheEnvironmentCounts) {
    ScopedEnvironment key(AttributionSettings::DevKeyVariable, "env-key");
    ScopedEnvironment app(AttributionSettings::AppIDVariable, std::nullopt);
    // The empty path means there is no data directory. The app id then has no source left and
    // comes back empty.
    const AttributionSettings settings = AttributionSettings::Load({});
    EXPECT_EQ(settings.devKey, "env-key");
    EXPECT_EQ(settings.appID, "");
}

TEST(AttributionSettings, BadFilesAreIgnoredWithWarningsThatNeverQuoteTheKey) {
    const std::string secret = "s3cr3t-KEY-9f8e";
    // The faults go from the outside in: two texts cut off in mid-object, an array at the top, an
    // array as the section, and wrong types for the values. The second text ends right after the
    // secret, where a message quoting the last input read would show it.
    const struct {
        std::string text;
        const char* warning;
    } cases[] = {
        {R"({"attribution": {"devKey": ")" + secret + R"(", "appID": })", "is not a JSON object"},
        {R"({"attribution": {"devKey": ")" + secret + "\"", "is not a JSON object"},
        {"[\"" + secret + "\"]", "is not a JSON object"},
        {R"({"attribution": [")" + secret + R"("]})", "\"attribution\" in settings.json is not an object"},
        {R"({"attribution": {"devKey": [")" + secret + R"("], "appID": 5}})",
         "attribution.devKey in settings.json is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        ScopedEnvironment key(AttributionSettings::DevKeyVariable, std::nullopt);
        ScopedEnvironment app(AttributionSettings::AppIDVariable, std::nullopt);
        SdkTesting::TempDirectory data;
        SdkTesting::WriteFile(data.path() / AttributionSettings::SettingsFileName, c.text);
        Engine::LogCapture log;
        const AttributionSettings settings = AttributionSettings::Load(data.path());
        EXPECT_EQ(settings.devKey, "");
        EXPECT_GE(log.Count(LogLevel::Warning, c.warning), 1u);
        // Every captured line is searched, whatever its level, not only the warning matched above.
        for (const Engine::LogLine& line : log.Lines())
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

TEST(AttributionSettings, ASettingsFileThatIsAPipeIsIgnoredWithoutBlockingTheStart) {
    ScopedEnvironment key(AttributionSettings::DevKeyVariable, std::nullopt);
    ScopedEnvironment app(AttributionSettings::AppIDVariable, std::nullopt);
    SdkTesting::TempDirectory data;
    const auto file = data.path() / AttributionSettings::SettingsFileName;
    // Opening a pipe for reading normally waits for a writer, so a Load that opened it that way
    // would show up here as a hanging test, not a failed check.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);  // nobody writes: reading it would wait for ever
    Engine::LogCapture log;
    EXPECT_EQ(AttributionSettings::Load(data.path()).devKey, "");
    EXPECT_EQ(log.Count(LogLevel::Warning, "settings.json is not a regular file; ignored."), 1u);
}

TEST(AttributionSettings, AWipedSecretHasItsBytesOverwrittenBeforeItIsEmptied) {
    std::string secret(64, 'k');  // long enough to live on the heap
    const char* bytes = secret.data();
    // Taken before the wipe: afterwards size() is 0 and the loop below would check nothing.
    const size_t size = secret.size();
    Quillfen::SDK::Services::WipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], '\0') << i;  // the buffer is kept by clear()
}

}  // namespace
