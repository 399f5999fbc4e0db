// The preferences store beside other connections to its file: opening while others open and write,
// writes refused by another process's lock, batches committed as one, and read-only opening.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/PrefsTestSupport.h"
#include "support/WalCommits.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsStore;

// A second connection to the file, as another process would hold one.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) {
        // Without SQLITE_OPEN_CREATE the file has to exist already, so a test makes it, through a
        // store or by hand, before connecting.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Waits out the store's brief read locks, as another process's store would.
        sqlite3_busy_timeout(_db, 2000);
    }
    // sqlite3_close refuses to close while a statement is open, which is why the query methods
    // below finalize theirs before returning.
    ~OtherConnection() { sqlite3_close(_db); }
    // A transaction begun in one call stays open, with its lock, until a later call commits it;
    // the tests use this to hold the store off.
    void Exec(const char* sql) {
        EXPECT_EQ(sqlite3_exec(_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(_db);
    }
    // The committed integer under `key`, or nothing.
    std::optional<int> Committed(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        std::optional<int> value;
        sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        // SQLITE_STATIC makes SQLite use the key's bytes without copying them; that works because
        // the statement is finalized before `key` can go away. Parameters count from 1, result
        // columns from 0.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    }
    // Gives the first column of the first row, or an empty string without a row. The text is
    // copied before the finalize, which frees SQLite's own buffer.
    std::string Text(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string text;
        sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return text;
    }

private:
    sqlite3* _db = nullptr;
};

class PrefsSharingTest : public PrefsTesting::PrefsFileTest {
protected:
    fs::path Wal() const { return _file.string() + "-wal"; }
};

TEST_F(PrefsSharingTest, ManyStoresOpeningAndWritingOneFileAtOnceAllKeepTheirWrites) {
    constexpr int Threads = 8, Rounds = 25;
    LogCapture capture;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop changes it; the rest is shared by
    // reference and outlives the threads, which are joined below.
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                // The store is opened and closed again in every round, so that opening, writing
                // and closing all overlap with the other threads.
                PrefsStore store(_file);
                // Each thread and round has its own key, such as t3-r7, so no write hides another
                // and a lost one shows in the final count.
                store.SetInt(fmt::format("t{}-r{}", t, round), round);
                // A write that waits too long for the others is kept and saved when the store closes.
                if (!store.IsPersistent()) ++failures;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_EQ(capture.Count(LogLevel::Error, ""), 0u) << capture.Texts(LogLevel::Error).front();
    PrefsStore store(_file);
    // 8 threads with 25 rounds each give 200 entries.
    EXPECT_EQ(store.Entries().size(), static_cast<size_t>(Threads * Rounds));
}

TEST_F(PrefsSharingTest, AWriteRefusedByAnotherProcessesLockIsKeptReadBackAndSavedOnceTheLockClears) {
    // Held by pointer so that the test can choose the moment of closing, which matters at the end.
    auto store = std::make_unique<PrefsStore>(_file);
    store->SetInt("before", 1);
    OtherConnection other(_file);
    EXPECT_EQ(other.Text("PRAGMA journal_mode"), "wal");
    LogCapture capture;

    // Takes the write lock at once, without writing anything. In WAL mode others can still read,
    // but a second writer is refused.
    other.Exec("BEGIN IMMEDIATE");
    store->SetInt("coins", 5);
    store->DeleteKey("before");
    // The refused write and the refused delete each wait as one entry. Reads apply them over the
    // file's contents: coins reads 5 and before is gone, though neither change is on disk.
    EXPECT_EQ(store->PendingWrites(), 2u);
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_FALSE(store->HasKey("before"));
    EXPECT_EQ(store->Entries(), (std::vector<std::pair<std::string, std::string>>{{"coins", "5"}}));
    EXPECT_FALSE(store->Save());
    // The write, the delete and the failed Save all met the lock, yet one warning covers them.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "writes are kept and retried"), 1u);  // one line per wait
    other.Exec("COMMIT");

    store->SetInt("gems", 2);  // the next write takes the waiting ones along
    EXPECT_EQ(store->PendingWrites(), 0u);
    EXPECT_EQ(other.Committed("coins"), 5);
    EXPECT_EQ(other.Committed("gems"), 2);
    EXPECT_EQ(other.Committed("before"), std::nullopt);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Info, "Prefs: the writes that waited are saved to " + _file.string()));

    // Closing waits longer for a lock that clears soon, rather than losing what waits.
    other.Exec("BEGIN IMMEDIATE");
    store->SetInt("level", 7);
    // Lets go of the lock after 400 ms, while the reset below is closing the store. The main
    // thread leaves `other` alone until the join.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.Exec("COMMIT");
    });
    store.reset();
    release.join();
    EXPECT_EQ(other.Committed("level"), 7);
    EXPECT_EQ(capture.Count(LogLevel::Error, ""), 0u);
}

TEST_F(PrefsSharingTest, ABatchCommitsAllItsWritesAtOnceWhenItsOutermostScopeEnds) {
    Prefs::Open(_file);
    Prefs::SetInt("single", 1);  // outside a batch each write is a commit of its own
    OtherConnection other(_file);
    // A baseline instead of a fixed number, because opening the store may add commits of its own.
    const int before = Testing::WalCommits(Wal());
    EXPECT_GE(before, 1);
    {
        Prefs::Batch outer;
        Prefs::SetInt("a", 1);
        {
            Prefs::Batch inner;
            Prefs::SetInt("b", 2);
            Prefs::DeleteKey("single");
        }
        Prefs::SetInt("a", 3);
        // The second connection sees committed data only, while the store's own reads on the next
        // line already include the batch.
        EXPECT_EQ(other.Committed("b"), std::nullopt);  // the inner scope commits nothing
        EXPECT_EQ(Prefs::GetInt("b"), 2);
        // Setting a twice leaves one waiting entry with the last value; with b and the delete of
        // single that makes 3.
        EXPECT_EQ(Prefs::Store().PendingWrites(), 3u);
    }
    EXPECT_EQ(Testing::WalCommits(Wal()), before + 1);
    EXPECT_EQ(other.Committed("a"), 3);
    EXPECT_EQ(other.Committed("b"), 2);
    EXPECT_EQ(other.Committed("single"), std::nullopt);

    {
        Prefs::Batch clearing;
        Prefs::DeleteAll();
        Prefs::SetInt("after", 4);
        EXPECT_FALSE(Prefs::HasKey("a"));
    }
    // Clearing everything and the write after it share one commit. Their order counts: only the
    // key set after DeleteAll is left.
    EXPECT_EQ(Testing::WalCommits(Wal()), before + 2);
    EXPECT_EQ(Prefs::Entries(), (std::vector<std::pair<std::string, std::string>>{{"after", "4"}}));
}

TEST_F(PrefsSharingTest, AReadOnlyStoreReadsWithoutChangingAnythingOnDisk) {
    {
        PrefsStore store(_file);
        store.SetInt("level", 3);
    }
    // Taken after the writing store has closed, so the bytes are those of a file at rest.
    const std::string bytes = ReadBytes(_file);
    LogCapture capture;
    {
        PrefsStore store(_file, PrefsStore::Access::ReadOnly);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.OpenError(), "");
        EXPECT_EQ(store.GetInt("level"), 3);
        // A refused write is not kept waiting as one behind a lock is: it is reported with its
        // key, and the old value 3 still reads back.
        store.SetInt("level", 9);
        EXPECT_EQ(store.GetInt("level"), 3);
        EXPECT_EQ(capture.Count(LogLevel::Error, "is open for reading only; 'level' is not written"), 1u);
    }
    EXPECT_EQ(ReadBytes(_file), bytes);

    struct Case {
        const char* name;
        fs::path file;
        const char* contents;  // null: leave the path missing
    };
    const Case cases[] = {
        {"missing directory", _dir / "absent" / "prefs.sqlite", nullptr},
        {"not a database", _dir / "garbage" / "prefs.sqlite", "not a database at all, only text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents) {
            fs::create_directories(c.file.parent_path());
            std::ofstream(c.file) << c.contents;
        }
        PrefsStore store(c.file, PrefsStore::Access::ReadOnly);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_NE(store.OpenError(), "");
        // No value at all, as opposed to an empty list, tells a caller that the store could not be
        // read.
        EXPECT_EQ(store.ReadEntries(), std::nullopt);
        // The missing folder must not be created, and the existing one must still be there.
        EXPECT_EQ(fs::exists(c.file.parent_path()), c.contents != nullptr);
        if (c.contents) {
            EXPECT_EQ(ReadBytes(c.file), c.contents);
            EXPECT_EQ(std::distance(fs::directory_iterator(c.file.parent_path()), {}), 1);  // nothing moved
        }
    }
}

TEST_F(PrefsSharingTest, AReadOnlyStoreOpenedWhileAnotherProcessCreatesTheFileWaitsForItsTable) {
    // The other process has created the file and not yet committed its table.
    fs::create_directories(_file.parent_path());
    // SQLite takes an empty file for a database without tables, so the other connection can open
    // it and the store finds no table yet.
    std::ofstream(_file).close();
    OtherConnection other(_file);
    std::thread create([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Table and row are committed together, so the store sees either neither or both and
        // cannot read a table that still lacks its value.
        other.Exec(
            "BEGIN IMMEDIATE; CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value); "
            "INSERT INTO prefs VALUES('level', 1, 4); COMMIT");
    });
    LogCapture capture;
    PrefsStore store(_file, PrefsStore::Access::ReadOnly);
    create.join();
    EXPECT_TRUE(store.IsPersistent()) << store.OpenError();
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_EQ(capture.Count(LogLevel::Error, ""), 0u);
}

}  // namespace
