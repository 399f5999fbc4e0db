// The outbox writer: events handed over reach the outbox in order, the hand-over never waits for the
// file, and destroying the writer stores everything handed over.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/OutboxWriter.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using Quillfen::SDK::Services::AnalyticsOutbox;
using Quillfen::SDK::Services::OutboxLimits;
using Quillfen::SDK::Services::OutboxWriter;
using Quillfen::SDK::Services::ProgressionStatus;
using SdkTesting::Progression;
using Lines = std::vector<std::string>;

// Drives an OutboxWriter over a real SQLite file and reads that file back separately. Events go in
// through Append, Flush or the writer's destructor makes sure they are stored, and StoredLines
// turns the file's entries into text to compare with Levels. The temporary directory is declared
// before the writer, so it is still there while the writer's destructor stores the last events.
Lines StoredLines(const fs::path& file) {
    std::string error;
    const auto entries = AnalyticsOutbox::ReadFile(file, error);
    EXPECT_TRUE(entries) << error;
    Lines lines;
    // A failed read has been reported above; going on with an empty list avoids reading an empty
    // optional.
    for (const auto& entry : entries.value_or(std::vector<AnalyticsOutbox::Entry>{}))
        lines.push_back(AnalyticsOutbox::FormatLine(entry));
    return lines;
}

// The numbers make the order visible: Levels(2) is "Start level_001 (pending)", then "Start
// level_002 (pending)".
Lines Levels(int count) {
    Lines lines;
    for (int i = 1; i <= count; ++i) lines.push_back(fmt::format("Start level_{:03d} (pending)", i));
    return lines;
}

TEST(OutboxWriter, EventsHandedOverAreStoredInOrderAndAnnouncedOnceStored) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    // Atomic because the callback may run on another thread, and declared before the writer so
    // that it outlives it.
    std::atomic<int> announcements{0};
    OutboxWriter writer(std::make_unique<AnalyticsOutbox>(file), [&] { ++announcements; });
    for (int i = 1; i <= 20; ++i)
        writer.Append(Progression(ProgressionStatus::Start, fmt::format("level_{:03d}", i)));
    writer.Flush();
    EXPECT_EQ(StoredLines(file), Levels(20));
    EXPECT_EQ(writer.Outbox().PendingCount(), 20u);
    // At least one and not 20, since several events may be stored and announced together.
    EXPECT_GE(announcements.load(), 1);
}

TEST(OutboxWriter, DestroyingTheWriterStoresEveryEventHandedOver) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    {
        OutboxWriter writer(std::make_unique<AnalyticsOutbox>(file), nullptr);
        for (int i = 1; i <= 50; ++i)
            writer.Append(Progression(ProgressionStatus::Start, fmt::format("level_{:03d}", i)));
    }
    EXPECT_EQ(StoredLines(file), Levels(50));
}

TEST(OutboxWriter, HandingOverNeverWaitsForAnotherConnectionsLockAndTheEventIsStoredOnceItClears) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    Engine::LogCapture log;
    OutboxWriter writer(std::make_unique<AnalyticsOutbox>(file, OutboxLimits{.busyMilliseconds = 10000}),
                        nullptr);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once instead of at the first write. Reading stays
    // possible, so StoredLines can look at the file while the lock is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    writer.Append(Progression(ProgressionStatus::Start, "level_001"));
    // A commit on this thread would have waited out the busy time and reported the lock before returning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "AnalyticsOutbox: cannot save to"), 0u);
    EXPECT_EQ(StoredLines(file), Lines{});

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Must come after the COMMIT: before it, this thread would wait for an event that its own lock
    // keeps from being stored.
    writer.Flush();
    EXPECT_EQ(StoredLines(file), Levels(1));
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

}  // namespace
