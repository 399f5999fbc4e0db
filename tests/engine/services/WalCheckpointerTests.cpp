// The write-ahead log's checkpointer: once attached, the committing connection never copies the log back
// itself, and a log past the checkpointer's pages is copied back on the checkpointer's thread.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/services/PrefsTestSupport.h"
#include "engine/services/WalCheckpointer.h"

namespace {

class WalCheckpointerTest : public PrefsTesting::PrefsFileTest {
protected:
    void SetUp() override {
        PrefsFileTest::SetUp();
        std::filesystem::create_directories(_file.parent_path());
        ASSERT_EQ(sqlite3_open(_file.c_str(), &_db), SQLITE_OK);
        Exec("PRAGMA journal_mode=WAL");
        Exec("CREATE TABLE rows(value BLOB)");
        Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        _fileSizeAtStart = std::filesystem::file_size(_file);
    }
    void TearDown() override {
        sqlite3_close(_db);
        PrefsFileTest::TearDown();
    }
    void Exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(_db);
    }
    // Commits each holding a row of about a page.
    void Commit(int count) {
        for (int i = 0; i < count; ++i) Exec("INSERT INTO rows VALUES(randomblob(3000))");
    }

    sqlite3* _db = nullptr;
    std::uintmax_t _fileSizeAtStart = 0;
};

TEST_F(WalCheckpointerTest, CommitsOfAnAttachedConnectionNeverCheckpointThemselves) {
    // SQLite's own limit set low, so that without the checkpointer these commits would copy the log back.
    sqlite3_wal_autocheckpoint(_db, 4);
    Engine::WalCheckpointer checkpointer(_file);
    checkpointer.Attach(_db);
    Commit(40);
    checkpointer.Wait();
    EXPECT_EQ(checkpointer.Checkpoints(), 0);
    EXPECT_EQ(std::filesystem::file_size(_file), _fileSizeAtStart);
    checkpointer.Detach(_db);
}

TEST_F(WalCheckpointerTest, ALogPastItsPagesIsCopiedBackOnTheCheckpointersThread) {
    Engine::WalCheckpointer checkpointer(_file, 8);
    checkpointer.Attach(_db);
    Commit(40);
    checkpointer.Wait();
    EXPECT_GE(checkpointer.Checkpoints(), 1);
    EXPECT_GT(std::filesystem::file_size(_file), _fileSizeAtStart + 8 * 4096);
    checkpointer.Detach(_db);
}

}  // namespace
