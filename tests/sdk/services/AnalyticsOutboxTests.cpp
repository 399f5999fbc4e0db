// The analytics outbox: order and durability, values stored as given, states and limits, read-only
// reading, and what happens to a damaged or unusable file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/Log.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AnalyticsOutbox.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using Quillfen::SDK::Services::AnalyticsEvent;
using Quillfen::SDK::Services::AnalyticsOutbox;
using Quillfen::SDK::Services::EventState;
using Quillfen::SDK::Services::OutboxLimits;
using Quillfen::SDK::Services::ProgressionStatus;
using Lines = std::vector<std::string>;
using SdkTesting::Progression;

// FormatLine leaves the entry's id out of its text, so the tests can compare order, event and
// state without knowing which ids the database gave. An empty outbox gives an empty list.
Lines LinesOf(const std::vector<AnalyticsOutbox::Entry>& entries) {
    Lines lines;
    for (const auto& entry : entries) lines.push_back(AnalyticsOutbox::FormatLine(entry));
    return lines;
}

// A replaced outbox is recognised by ".corrupt-" in its file name. The iterator does not descend
// into subfolders, so the file has to lie next to the new outbox to be found. Directory order is
// unspecified, so check the size of the result before indexing into it.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(dir))
        if (item.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(item.path());
    return found;
}

// Two outbox objects use the same file one after the other. Each lives in its own block, so the
// first is closed before the second opens and the second is closed before the static read.
TEST(AnalyticsOutbox, KeepsEventsInOrderAcrossReopeningAndReadsThemReadOnly) {
    SdkTesting::TempDirectory dir;
    // The folder "nested" does not exist yet: the outbox has to create it, or IsPersistent below
    // would be false.
    const fs::path file = dir.path() / "nested" / "outbox.sqlite";
    {
        AnalyticsOutbox outbox(file);
        EXPECT_TRUE(outbox.IsPersistent());
        EXPECT_TRUE(outbox.Append(Progression(ProgressionStatus::Start, "level_001")));
        EXPECT_TRUE(outbox.Append(Progression(ProgressionStatus::Complete, "level_001")));
    }
    {
        AnalyticsOutbox outbox(file);
        EXPECT_TRUE(outbox.Append(Progression(ProgressionStatus::Fail, "level_002")));
        const auto entries = outbox.Entries();
        ASSERT_EQ(entries.size(), 3u);
        // Ids must go on rising after reopening, because the third event was written by the second
        // object. A counter restarted at 1 would fail here.
        EXPECT_LT(entries[0].id, entries[1].id);
        EXPECT_LT(entries[1].id, entries[2].id);
    }
    std::string error;
    // ReadFile is static and needs no outbox object. Its result tests false on failure and `error`
    // then says why, so it must be checked before it is dereferenced.
    const auto read = AnalyticsOutbox::ReadFile(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(LinesOf(*read), Lines({"Start level_001 (pending)", "Complete level_001 (pending)",
                                     "Fail level_002 (pending)"}));
}

// The names are chosen to break a statement built by joining text, a copy that stops at a NUL
// byte, and handling that expects plain ASCII.
TEST(AnalyticsOutbox, StoresNamesExactlyAsGivenThroughBoundParameters) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    // If this were pasted into a quoted SQL literal, the quote and bracket would end the statement
    // and the rest would run as a second one. Bound as a parameter it is only text.
    const std::string hostile = "level_001'); DROP TABLE analytics_events; --";
    // The length is given because the constructor without it would stop at the NUL and leave just
    // "a" instead of three bytes.
    const std::string withNul("a\0b", 3);
    AnalyticsOutbox outbox(file);
    const std::vector<AnalyticsEvent> events = {Progression(ProgressionStatus::Start, hostile),
                                                Progression(ProgressionStatus::Start, withNul),
                                                Progression(ProgressionStatus::Fail, "niveau_ü_€")};
    for (const auto& event : events) ASSERT_TRUE(outbox.Append(event));
    const auto entries = outbox.Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i) {
        // Whole events are compared rather than formatted lines, so a difference in a field that
        // FormatLine does not print is caught too.
        EXPECT_EQ(entries[i].event, events[i]);
        EXPECT_EQ(entries[i].state, EventState::Pending);
    }
}

// SQLite's plain open creates a file that is not there. A reader must not do so, or merely looking
// at a data directory would leave an empty database behind.
TEST(AnalyticsOutbox, ReadingAMissingFileCreatesNothing) {
    SdkTesting::TempDirectory dir;
    std::string error;
    EXPECT_FALSE(AnalyticsOutbox::ReadFile(dir.path() / "none.sqlite", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "none.sqlite"));
}

// Both kinds of damage must end the same way: the old file is kept under another name, one error
// is logged, and a new outbox works on disk at the original path.
TEST(AnalyticsOutbox, ADamagedFileIsMovedAsideWithItsBytesAndAFreshOutboxStarts) {
    const struct {
        const char* what;
        bool sqlite;  // make the file a SQLite database holding `sql`, else write `sql` as plain bytes
        const char* content;
    } cases[] = {
        {"not a database", false, "this is not an outbox"},
        {"a table of the same name with other columns", true,
         "CREATE TABLE analytics_events(x TEXT); INSERT INTO analytics_events VALUES ('keep me');"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SdkTesting::TempDirectory dir;
        const fs::path file = dir.path() / "outbox.sqlite";
        if (c.sqlite) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.content, nullptr, nullptr, nullptr), SQLITE_OK);
            // Closed before the bytes are read and the outbox opens, so this connection holds
            // neither a lock nor the file while it is being moved.
            sqlite3_close(db);
        } else {
            SdkTesting::WriteFile(file, c.content);
        }
        // Taken before the outbox touches the file. It is compared with the moved file at the end,
        // which shows that the old content, "keep me" included, was not rewritten.
        const std::string before = SdkTesting::ReadBytes(file);
        // The capture must exist before the outbox is constructed, since the damage is found and
        // logged while opening.
        Engine::LogCapture log;
        AnalyticsOutbox outbox(file);
        EXPECT_TRUE(outbox.IsPersistent());
        EXPECT_TRUE(outbox.Append(Progression(ProgressionStatus::Start, "level_001")));
        EXPECT_EQ(LinesOf(outbox.Entries()), Lines{"Start level_001 (pending)"});
        EXPECT_EQ(log.Count(LogLevel::Error, "was damaged"), 1u);
        const auto moved = MovedAside(dir.path());
        // An assertion that ends the test on failure, because the next line indexes the first
        // element.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(SdkTesting::ReadBytes(moved[0]), before);
    }
}

// Where no database can be opened at the path, Append still succeeds and Entries still answers.
// Only IsPersistent and one logged error tell that nothing will survive the process.
TEST(AnalyticsOutbox, AnUnusablePlaceKeepsEventsInMemory) {
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case& c : {Case{"a file where a folder should be", "file/outbox.sqlite"},
                          Case{"a link to someone else's file", "link.sqlite"}}) {
        SCOPED_TRACE(c.name);
        SdkTesting::TempDirectory dir;
        // Both cases use this file: in the first it stands where the outbox's parent folder would
        // have to be, in the second it is the target of the link.
        SdkTesting::WriteFile(dir.path() / "file", "a file where a folder should be");
        fs::create_symlink(dir.path() / "file", dir.path() / "link.sqlite");
        Engine::LogCapture log;
        AnalyticsOutbox outbox(dir.path() / c.file);
        EXPECT_FALSE(outbox.IsPersistent());
        EXPECT_EQ(log.Count(LogLevel::Error, "analytics events are kept in memory"), 1u);
        EXPECT_TRUE(outbox.Append(Progression(ProgressionStatus::Complete, "level_003")));
        EXPECT_EQ(LinesOf(outbox.Entries()), Lines{"Complete level_003 (pending)"});
        // The file must be neither overwritten nor moved aside as damaged. With the link this
        // matters most, since its target is not a database and belongs to someone else.
        std::ifstream in(dir.path() / "file");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file where a folder should be");
    }
}

// Four events go through the states a transport gives them: two sent, one rejected, one left.
// Entries goes on listing all four in the order of appending, while Pending and PendingCount see
// just the unsettled ones.
TEST(AnalyticsOutbox, SettledEventsLeaveThePendingOnesInOrderAndStayOnlyAsOtherStates) {
    SdkTesting::TempDirectory dir;
    AnalyticsOutbox outbox(dir.path() / "outbox.sqlite");
    for (const char* name : {"level_001", "level_002", "level_003", "level_004"})
        ASSERT_TRUE(outbox.Append(Progression(ProgressionStatus::Start, name)));
    // Pending takes a limit and returns the oldest first, so of four events the limit 2 gives
    // level_001 and level_002.
    const auto firstTwo = outbox.Pending(2);
    ASSERT_EQ(LinesOf(firstTwo), Lines({"Start level_001 (pending)", "Start level_002 (pending)"}));
    EXPECT_TRUE(outbox.Settle({firstTwo[0].id, firstTwo[1].id}, EventState::Sent));
    // With the first two settled, the oldest pending event is now level_003.
    const auto third = outbox.Pending(1);
    EXPECT_TRUE(outbox.Settle({third[0].id}, EventState::Rejected));
    // Settling is for pending events only: a sent one stays sent.
    EXPECT_TRUE(outbox.Settle({firstTwo[0].id}, EventState::Rejected));
    EXPECT_EQ(outbox.PendingCount(), 1u);
    EXPECT_EQ(LinesOf(outbox.Entries()), Lines({"Start level_001 (sent)", "Start level_002 (sent)",
                                                "Start level_003 (rejected)", "Start level_004 (pending)"}));
}

// The two limits are separate: maxPending bounds the unsent events and maxDone the settled ones.
// In both groups the oldest go first.
TEST(AnalyticsOutbox, AFullOutboxDropsTheOldestPendingEventsWithACountAndKeepsFewSettledOnes) {
    SdkTesting::TempDirectory dir;
    Engine::LogCapture log;
    // With room for three pending events, the fourth append drops level_001 and the fifth drops
    // level_002. That makes two warnings about one event each, and levels 003 to 005 remain.
    AnalyticsOutbox outbox(dir.path() / "outbox.sqlite", {.maxPending = 3, .maxDone = 1});
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(outbox.Append(Progression(ProgressionStatus::Start, fmt::format("level_{:03d}", i))));
    EXPECT_EQ(log.Count(LogLevel::Warning, "the outbox is full; dropped the 1 oldest unsent events."), 2u);
    const auto pending = outbox.Pending(10);
    EXPECT_EQ(LinesOf(pending),
              Lines({"Start level_003 (pending)", "Start level_004 (pending)", "Start level_005 (pending)"}));
    // Settling level_003 and level_004 makes two settled events where maxDone allows one, so
    // level_003 is deleted and level_004 stays beside the pending level_005.
    ASSERT_TRUE(outbox.Settle({pending[0].id, pending[1].id}, EventState::Sent));
    EXPECT_EQ(LinesOf(outbox.Entries()), Lines({"Start level_004 (sent)", "Start level_005 (pending)"}));
}

// Besides events the outbox holds named values. A name that was not set reads as an empty string,
// and setting it again replaces the old value, so "2" is what survives reopening.
TEST(AnalyticsOutbox, KeepsValuesOfTheInstallAcrossReopeningAndReadsThemReadOnly) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    std::string userId;
    {
        AnalyticsOutbox outbox(file);
        EXPECT_EQ(outbox.Value("session_num"), "");
        ASSERT_TRUE(outbox.SetValue("session_num", "1"));
        ASSERT_TRUE(outbox.SetValue("session_num", "2"));
        userId = outbox.UserId();
        EXPECT_FALSE(userId.empty());
        // Asking again must give the same id; the check on the reopened outbox shows that it was
        // stored and not just remembered by the object.
        EXPECT_EQ(outbox.UserId(), userId);
    }
    AnalyticsOutbox reopened(file);
    EXPECT_EQ(reopened.Value("session_num"), "2");
    EXPECT_EQ(reopened.UserId(), userId);
    // This static read happens while `reopened` still has the file open, so the two must not shut
    // each other out.
    EXPECT_EQ(AnalyticsOutbox::ReadValue(file, "session_num"), "2");
    // A missing file gives the same empty string as a missing value, and the next line checks that
    // the read did not create it.
    EXPECT_EQ(AnalyticsOutbox::ReadValue(dir.path() / "none.sqlite", "session_num"), "");
    EXPECT_FALSE(fs::exists(dir.path() / "none.sqlite"));
}

// A second SQLite connection plays the other run. Writes that meet its lock return false but wait
// in memory, and a later write or the closing of the outbox stores them.
TEST(AnalyticsOutbox, WritesRefusedByAnotherConnectionsLockAreKeptReadBackAndStoredInOrderOnceItClears) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    // The short busy time keeps each refused write from holding up the test. The pointer lets the
    // test choose the moment of closing with reset().
    auto outbox = std::make_unique<AnalyticsOutbox>(file, OutboxLimits{.busyMilliseconds = 50});
    ASSERT_TRUE(outbox->Append(Progression(ProgressionStatus::Start, "level_001")));
    // Another run on the same data directory, in the middle of its own write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // A failed ASSERT leaves only this lambda, not the test around it, so the test would carry on
    // after a failed statement.
    auto exec = [&](const char* sql) {
        ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    };
    Engine::LogCapture log;

    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // the outbox would then meet no lock.
    exec("BEGIN IMMEDIATE");
    // False here means not yet on disk, not lost: the two calls together make the two waiting
    // writes counted below.
    EXPECT_FALSE(outbox->SetValue("session_num", "4"));
    EXPECT_FALSE(outbox->Append(Progression(ProgressionStatus::Complete, "level_001")));
    EXPECT_EQ(outbox->WaitingWrites(), 2u);
    // The file does not have the value yet, so it must come from the waiting writes. Otherwise a
    // caller would read back an older value than the one it just set.
    EXPECT_EQ(outbox->Value("session_num"), "4");
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u) << log.Texts(LogLevel::Error).front();
    EXPECT_EQ(log.Count(LogLevel::Warning, "writes are kept and retried"), 1u);  // one line per wait
    exec("COMMIT");

    // The next write takes the waiting ones along, in the order they were made.
    EXPECT_TRUE(outbox->Append(Progression(ProgressionStatus::Start, "level_002")));
    EXPECT_EQ(outbox->WaitingWrites(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "AnalyticsOutbox: the writes that waited are saved to " + file.string()));
    // Read from the file itself and not through the outbox, whose answer could also come from
    // memory.
    EXPECT_EQ(AnalyticsOutbox::ReadValue(file, "session_num"), "4");

    // Closing waits longer for a lock that clears soon, rather than losing what waits.
    exec("BEGIN IMMEDIATE");
    // One write waits again, so that closing the outbox has something to lose.
    EXPECT_FALSE(outbox->Append(Progression(ProgressionStatus::Fail, "level_002")));
    // The lock is held for 200 ms, longer than the 50 ms busy time. Closing with the ordinary wait
    // alone would give up before the lock clears.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        exec("COMMIT");
    });
    outbox.reset();
    // The thread uses `other`, so it has to end before that connection is closed.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
    std::string error;
    const auto stored = AnalyticsOutbox::ReadFile(file, error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(LinesOf(*stored), Lines({"Start level_001 (pending)", "Complete level_001 (pending)",
                                       "Start level_002 (pending)", "Fail level_002 (pending)"}));
}

// The outbox opens while it cannot create its tables. It must still count as persistent, keep the
// refused event, and create the tables when a write gets through.
TEST(AnalyticsOutbox, ANewFileLockedByAnotherRunWhileOpeningGetsItsTablesWithTheFirstStoredWrite) {
    SdkTesting::TempDirectory dir;
    const fs::path file = dir.path() / "outbox.sqlite";
    // Another run has just created the file and holds its write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // The journal mode comes first because SQLite cannot switch to WAL inside a transaction. In
    // WAL mode the held lock stops other writers but not readers.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    Engine::LogCapture log;
    {
        AnalyticsOutbox outbox(file, OutboxLimits{.busyMilliseconds = 50});
        EXPECT_TRUE(outbox.IsPersistent());
        EXPECT_FALSE(outbox.Append(Progression(ProgressionStatus::Start, "level_001")));
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        // This one call has three things to bring to disk: the tables, the waiting event and its
        // own value. The two reads at the end check for the last two.
        EXPECT_TRUE(outbox.SetValue("session_num", "1"));
    }
    // Both connections are closed by now, so what follows shows what is really in the file.
    sqlite3_close(other);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u) << log.Texts(LogLevel::Error).front();
    std::string error;
    const auto stored = AnalyticsOutbox::ReadFile(file, error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(LinesOf(*stored), Lines{"Start level_001 (pending)"});
    EXPECT_EQ(AnalyticsOutbox::ReadValue(file, "session_num"), "1");
}

// The ids 1 to 5 appear in no expected line. A progression line gives status and level; session
// lines have their own wording, and the end also gives its length in seconds.
TEST(AnalyticsOutbox, LinesNameTheEventAndItsState) {
    AnalyticsEvent start;
    start.category = AnalyticsEvent::SessionStart;
    AnalyticsEvent end;
    end.category = AnalyticsEvent::SessionEnd;
    end.length = 95;
    const struct {
        AnalyticsOutbox::Entry entry;
        const char* line;
    } cases[] = {
        {{1, EventState::Pending, Progression(ProgressionStatus::Start, "level_001")},
         "Start level_001 (pending)"},
        {{2, EventState::Sent, Progression(ProgressionStatus::Complete, "level_042")},
         "Complete level_042 (sent)"},
        {{3, EventState::Rejected, Progression(ProgressionStatus::Fail, "level_1000")},
         "Fail level_1000 (rejected)"},
        {{4, EventState::Sent, start}, "session start (sent)"},
        {{5, EventState::Pending, end}, "session end after 95 s (pending)"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsOutbox::FormatLine(c.entry), c.line);
}

}  // namespace
