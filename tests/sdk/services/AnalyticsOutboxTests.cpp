// The analytics outbox: order and durability, values stored as given, read-only reading, and what happens
// to a damaged or unusable file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AnalyticsOutbox.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using Quillfen::SDK::Services::AnalyticsOutbox;
using Quillfen::SDK::Services::ProgressionStatus;
using Lines = std::vector<std::string>;

Lines LinesOf(const std::vector<AnalyticsOutbox::Entry>& entries) {
    Lines lines;
    for (const auto& entry : entries) lines.push_back(AnalyticsOutbox::FormatLine(entry));
    return lines;
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(dir))
        if (item.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(item.path());
    return found;
}

TEST(AnalyticsOutbox, KeepsEventsInOrderAcrossReopeningAndReadsThemReadOnly) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "nested" / "outbox.sqlite";
    {
        AnalyticsOutbox outbox(file);
        EXPECT_TRUE(outbox.IsPersistent());
        EXPECT_TRUE(outbox.Append(ProgressionStatus::Start, "level_001"));
        EXPECT_TRUE(outbox.Append(ProgressionStatus::Complete, "level_001"));
    }
    {
        AnalyticsOutbox outbox(file);
        EXPECT_TRUE(outbox.Append(ProgressionStatus::Fail, "level_002"));
        const auto entries = outbox.Entries();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_LT(entries[0].id, entries[1].id);
        EXPECT_LT(entries[1].id, entries[2].id);
    }
    std::string error;
    const auto read = AnalyticsOutbox::ReadFile(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(LinesOf(*read), Lines({"Start level_001", "Complete level_001", "Fail level_002"}));
}

TEST(AnalyticsOutbox, StoresNamesExactlyAsGivenThroughBoundParameters) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    const std::string hostile = "level_001'); DROP TABLE progression_outbox; --";
    const std::string withNul("a\0b", 3);
    AnalyticsOutbox outbox(file);
    ASSERT_TRUE(outbox.Append(ProgressionStatus::Start, hostile));
    ASSERT_TRUE(outbox.Append(ProgressionStatus::Start, withNul));
    ASSERT_TRUE(outbox.Append(ProgressionStatus::Fail, "niveau_ü_€"));
    const auto entries = outbox.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].progression, hostile);
    EXPECT_EQ(entries[1].progression, withNul);
    EXPECT_EQ(entries[2].progression, "niveau_ü_€");
}

TEST(AnalyticsOutbox, ReadingAMissingFileCreatesNothing) {
    SdkTesting::TempDirectory dir;
    std::string error;
    EXPECT_FALSE(AnalyticsOutbox::ReadFile(dir.path() / "none.sqlite", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "none.sqlite"));
}

TEST(AnalyticsOutbox, ADamagedFileIsMovedAsideWithItsBytesAndAFreshOutboxStarts) {
    const struct {
        const char* what;
        bool sqlite;  // make the file a SQLite database holding `sql`, else write `sql` as plain bytes
        const char* content;
    } cases[] = {
        {"not a database", false, "this is not an outbox"},
        {"a table of the same name with other columns", true,
         "CREATE TABLE progression_outbox(x TEXT); INSERT INTO progression_outbox VALUES ('keep me');"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SdkTesting::TempDirectory dir;
        const fs::path file = dir.path() / "outbox.sqlite";
        if (c.sqlite) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.content, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            SdkTesting::WriteFile(file, c.content);
        }
        const std::string before = SdkTesting::ReadBytes(file);
        Engine::LogCapture log;
        AnalyticsOutbox outbox(file);
        EXPECT_TRUE(outbox.IsPersistent());
        EXPECT_TRUE(outbox.Append(ProgressionStatus::Start, "level_001"));
        EXPECT_EQ(LinesOf(outbox.Entries()), Lines{"Start level_001"});
        EXPECT_EQ(log.Count(LogLevel::Error, "was damaged"), 1u);
        const auto moved = MovedAside(dir.path());
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(SdkTesting::ReadBytes(moved[0]), before);
    }
}

TEST(AnalyticsOutbox, AnUnusablePlaceKeepsEventsInMemory) {
    SdkTesting::TempDirectory dir;
    SdkTesting::WriteFile(dir.path() / "file", "a file where a folder should be");
    Engine::LogCapture log;
    AnalyticsOutbox outbox(dir.path() / "file" / "outbox.sqlite");
    EXPECT_FALSE(outbox.IsPersistent());
    EXPECT_EQ(log.Count(LogLevel::Error, "progression events are kept in memory"), 1u);
    EXPECT_TRUE(outbox.Append(ProgressionStatus::Complete, "level_003"));
    EXPECT_EQ(LinesOf(outbox.Entries()), Lines{"Complete level_003"});
}

TEST(AnalyticsOutbox, LinesNameTheStatus) {
    EXPECT_EQ(AnalyticsOutbox::FormatLine({1, ProgressionStatus::Start, "level_001"}), "Start level_001");
    EXPECT_EQ(AnalyticsOutbox::FormatLine({2, ProgressionStatus::Complete, "level_042"}),
              "Complete level_042");
    EXPECT_EQ(AnalyticsOutbox::FormatLine({3, ProgressionStatus::Fail, "level_1000"}), "Fail level_1000");
}

}  // namespace
