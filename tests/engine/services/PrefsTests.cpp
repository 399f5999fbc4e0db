// Tests of the SQLite preferences store: typed values, durability across reopening, corrupt and foreign
// files, unusable paths, awkward keys, and the static facade. Locking, batches and read-only opening are
// in PrefsSharingTests.cpp.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsStore;

class PrefsTest : public PrefsTesting::PrefsFileTest {
protected:
    // The fixture leaves the data folder uncreated, so the parent is made here. Whatever the file
    // held before is replaced.
    static void WriteBytes(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    static std::string RandomBytes(size_t count) {
        std::mt19937 engine(1234);
        std::string bytes(count, '\0');
        for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
        return bytes;
    }
    // A database made by someone else: `sql` run on a fresh file.
    static void MakeDatabase(const fs::path& file, const char* sql) {
        fs::create_directories(file.parent_path());
        sqlite3* db = nullptr;
        // Creates the file if it is missing. A failed ASSERT leaves this helper only, not the test
        // that called it, and needs the helper to return void.
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Copies moved aside, without their side files.
    std::vector<fs::path> CorruptCopies() const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(_file.parent_path())) {
            const std::string name = entry.path().filename().string();
            // A moved database can bring its side files along under the same prefix; leaving them
            // out makes the count a count of databases.
            if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-journal") &&
                !name.ends_with("-wal") && !name.ends_with("-shm"))
                copies.push_back(entry.path());
        }
        // Directory iteration has no fixed order.
        std::sort(copies.begin(), copies.end());
        return copies;
    }
    // Local time to the second, in the form the store puts in the names of copies it moves aside,
    // so that a test can predict such a name.
    static std::string Stamp(std::time_t time) {
        return fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(time));
    }
};

TEST_F(PrefsTest, ValuesReadBackExactlyAndMissingKeysGiveTheDefault) {
    PrefsStore store(_file);
    ASSERT_TRUE(store.IsPersistent());
    const int ints[] = {0, -1, 42, INT_MIN, INT_MAX};
    // The ends of the range: the largest finite float, the smallest one above zero, and an
    // infinity. They compare exactly, so any rounding on the way through the database would show.
    const float floats[] = {0.1f, -2.5f, 3.4028235e38f, 1e-45f, -std::numeric_limits<float>::infinity()};
    // The length is given because a plain literal would end at the NUL: 3 characters, the NUL and
    // 6 more make 10.
    const std::string strings[] = {"", "plain", std::string("nul\0inside", 10), std::string(10000, 'x')};
    for (int v : ints) {
        store.SetInt("i", v);
        // The default 7 is not among the values written, so a read that fails cannot pass for a
        // good one. The other types do the same.
        EXPECT_EQ(store.GetInt("i", 7), v);
    }
    for (float v : floats) {
        store.SetFloat("f", v);
        EXPECT_EQ(store.GetFloat("f", 7.0f), v);
    }
    for (const auto& v : strings) {
        store.SetString("s", v);
        EXPECT_EQ(store.GetString("s", "default"), v);
    }
    // NaN has a check of its own because it never equals itself, and because SQLite stores a bound
    // NaN as NULL, which must still not read as a missing key.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));

    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", -9), -9);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
}

TEST_F(PrefsTest, ReadingAsAnotherTypeGivesTheDefaultAndTheLastWriteDecidesTheType) {
    enum class Type { Int, Float, String };
    const Type types[] = {Type::Int, Type::Float, Type::String};
    PrefsStore store(_file);
    auto write = [&](Type type) {
        if (type == Type::Int) store.SetInt("k", 5);
        if (type == Type::Float) store.SetFloat("k", 5.0f);
        if (type == Type::String) store.SetString("k", "5");
    };
    // Covers all nine pairs, the same type twice included. For Int and then String the key reads
    // as "5" through GetString, while GetInt and GetFloat give their defaults of -1.
    for (Type previous : types) {
        for (Type written : types) {
            SCOPED_TRACE(fmt::format("previous {} written {}", int(previous), int(written)));
            write(previous);
            write(written);
            EXPECT_TRUE(store.HasKey("k"));
            EXPECT_EQ(store.GetInt("k", -1), written == Type::Int ? 5 : -1);
            EXPECT_EQ(store.GetFloat("k", -1.0f), written == Type::Float ? 5.0f : -1.0f);
            EXPECT_EQ(store.GetString("k", "none"), written == Type::String ? "5" : "none");
        }
    }
}

TEST_F(PrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    PrefsStore store(_file);
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    EXPECT_TRUE(store.HasKey("a") && store.HasKey("b") && store.HasKey("c"));

    store.DeleteKey("a");
    // Deleting a key that does not exist does nothing and is no error.
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    EXPECT_TRUE(store.HasKey("b"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    store.SetInt("a", 4);  // the store stays usable after DeleteAll
    EXPECT_EQ(store.GetInt("a"), 4);
}

TEST_F(PrefsTest, ValuesSurviveClosingAndReopeningTheFile) {
    {
        PrefsStore store(_file);
        store.SetInt("level", 12);
        store.SetFloat("volume", 0.75f);
        store.SetString("name", "Mira");
        store.SetInt("gone", 1);
        // A deletion has to last as well: the key must not come back when the file is reopened.
        store.DeleteKey("gone");
        store.Save();
    }
    // The first store was closed at the end of its block, so these values can only come from the
    // file.
    PrefsStore store(_file);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("level"), 12);
    EXPECT_EQ(store.GetFloat("volume"), 0.75f);
    EXPECT_EQ(store.GetString("name"), "Mira");
    EXPECT_FALSE(store.HasKey("gone"));
}

TEST_F(PrefsTest, AWriteIsCommittedWhenTheCallReturns) {
    PrefsStore store(_file);
    store.SetInt("coins", 250);
    // A second connection sees only committed data, so the write is not waiting in any buffer of the store.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(_file.string().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'coins'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 250);
    sqlite3_finalize(stmt);
    sqlite3_close(other);
    // SQLite's rollback journal exists while a change is under way in that mode; finding none
    // confirms that nothing is left half done.
    EXPECT_FALSE(fs::exists(_file.string() + "-journal"));
}

TEST_F(PrefsTest, GarbageFileIsMovedAsideWithItsSideFilesAndAFreshStoreStarts) {
    const std::string garbage = RandomBytes(4096);
    WriteBytes(_file, garbage);
    // Side files belong to one particular database. Left in place, the old ones would sit beside
    // the new file under the names SQLite looks for, so they have to move with the damaged one.
    WriteBytes(_file.string() + "-journal", "journal of the damaged file");
    WriteBytes(_file.string() + "-wal", "write-ahead log of the damaged file");
    LogCapture capture;
    {
        PrefsStore store(_file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("anything"));
        store.SetInt("fresh", 1);
    }
    // Looked up after the store has closed, when it no longer has side files of its own in use.
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    // The damaged bytes must arrive unchanged, so that the owner can still try to recover
    // something from them.
    EXPECT_EQ(ReadBytes(copies[0]), garbage);
    EXPECT_EQ(ReadBytes(copies[0].string() + "-journal"), "journal of the damaged file");
    EXPECT_EQ(ReadBytes(copies[0].string() + "-wal"), "write-ahead log of the damaged file");
    // Neither the old log nor one from the new store remains: SQLite removes its side files when
    // the last connection closes normally.
    EXPECT_FALSE(fs::exists(_file.string() + "-wal"));
    EXPECT_FALSE(fs::exists(_file.string() + "-shm"));
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error, fmt::format("Prefs: {} is not a valid preferences store (file is not a database); "
                                     "moved it to {} and started an empty store",
                                     _file.string(), copies[0].string())));
    // A temporary store opens the file once more, so the value has to come from disk.
    EXPECT_EQ(PrefsStore(_file).GetInt("fresh"), 1);  // the new file is a working store
}

TEST_F(PrefsTest, DamagedFilesAreMovedAside) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string damagedPage;
    {
        PrefsStore store(_file);
        // 200 values of 200 bytes are 40,000 bytes, enough to spread the table over many pages.
        for (int i = 0; i < 200; ++i) store.SetString(fmt::format("key{}", i), std::string(200, 'v'));
    }
    // Read after the store has closed, when its contents are in the main file and not in a log
    // beside it.
    damagedPage = ReadBytes(_file);
    // Makes sure that the range replaced next lies wholly inside the file.
    ASSERT_GT(damagedPage.size(), 3 * 4096u);
    // Overwrites bytes 8192 to 12287. The header and the start of the file stay valid, so the
    // damage shows only when the store looks further in than the first page.
    damagedPage.replace(2 * 4096, 4096, RandomBytes(4096));
    // The header text is 15 characters and a NUL, hence the length of 16. With it the file passes
    // for a database until more of it is read.
    const Case cases[] = {
        {"valid header, garbage after it", std::string("SQLite format 3\0", 16) + RandomBytes(8192)},
        {"one page overwritten", damagedPage},
        {"short garbage", "not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from an earlier case would upset the count, so each case starts with an empty
        // folder.
        fs::remove_all(_file.parent_path());
        WriteBytes(_file, c.bytes);
        LogCapture capture;
        PrefsStore store(_file);
        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), c.bytes);
        EXPECT_EQ(capture.Count(LogLevel::Error, "moved it to " + copies[0].string()), 1u);
        EXPECT_TRUE(store.IsPersistent());
        // In the overwritten-page case this key was in the old file; the new store starts empty
        // and does not salvage entries.
        EXPECT_FALSE(store.HasKey("key1"));
        store.SetInt("after", 3);
        EXPECT_EQ(store.GetInt("after"), 3);
    }
}

TEST_F(PrefsTest, ACopyMovedAsideNeverReplacesAnEarlierOne) {
    // Occupy the names of this second and the next, so the move has to add a counter.
    const std::time_t now = std::time(nullptr);
    const fs::path first = _file.string() + ".corrupt-" + Stamp(now);
    const fs::path next = _file.string() + ".corrupt-" + Stamp(now + 1);
    WriteBytes(first, "earlier copy");
    WriteBytes(next, "earlier copy");
    WriteBytes(_file, RandomBytes(1024));
    PrefsStore store(_file);
    EXPECT_EQ(ReadBytes(first), "earlier copy");
    EXPECT_EQ(ReadBytes(next), "earlier copy");
    const auto copies = CorruptCopies();
    // The two planted files and the one moved now.
    ASSERT_EQ(copies.size(), 3u);
    int countered = 0;
    // Each true adds 1. A plain stamp ends in six digits after its last hyphen, so only a name
    // with an added counter can end in "-1".
    for (const auto& copy : copies) countered += copy.string().ends_with("-1");
    EXPECT_EQ(countered, 1);
}

TEST_F(PrefsTest, ForeignDatabasesGetTheTableOrAreMovedAside) {
    struct Case {
        const char* sql;
        bool movedAside;
    };
    // The first case has no prefs table and just gets one. The second differs in letter case only,
    // which SQLite ignores in names. The others have a prefs that cannot keep entries as they are
    // written: NUMERIC, for one, would turn the text "5" into a number, and without a primary key
    // a key could occur twice.
    const Case cases[] = {
        {"CREATE TABLE other(x); INSERT INTO other VALUES(1)", false},
        {"CREATE TABLE PREFS(Key text PRIMARY KEY, Type integer NOT NULL, Value)", false},
        {"CREATE TABLE prefs(key TEXT, value TEXT)", true},
        {"CREATE TABLE prefs(key TEXT, type INTEGER NOT NULL, value)", true},  // no primary key
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value NUMERIC)", true},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value, extra)", true},
        {"CREATE TABLE t(a); CREATE VIEW prefs AS SELECT a AS key, 1 AS type, a AS value FROM t", true},
        // Ours in its columns, but it would refuse or change writes.
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL CHECK (type = 9), value)", true},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value DEFAULT 0)", true},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
         "CREATE TRIGGER swallow BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END",
         true},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
         "CREATE UNIQUE INDEX one_per_type ON prefs(type)",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        fs::remove_all(_file.parent_path());
        MakeDatabase(_file, c.sql);
        // Taken before the store opens the file, because the copy must match the file as it was
        // found.
        const std::string before = ReadBytes(_file);
        LogCapture capture;
        {
            PrefsStore store(_file);
            // Either way the caller ends up with a working store on disk; only what became of the
            // old file differs.
            EXPECT_TRUE(store.IsPersistent());
            store.SetString("k", "v");
            EXPECT_EQ(store.GetString("k"), "v");
        }
        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), c.movedAside ? 1u : 0u);
        // Adding the table to a foreign database is normal and logs no error; moving a file aside
        // logs exactly one.
        EXPECT_EQ(capture.Count(LogLevel::Error, "Prefs:"), c.movedAside ? 1u : 0u);
        if (c.movedAside) {
            EXPECT_EQ(ReadBytes(copies[0]), before);
        }
    }
    // A database with other tables keeps them beside ours.
    fs::remove_all(_file.parent_path());
    MakeDatabase(_file, cases[0].sql);
    { PrefsStore store(_file); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_file.string().c_str(), &db), SQLITE_OK);
    // The statement cannot even be prepared if the table is gone, so success proves that it is
    // still there.
    EXPECT_EQ(sqlite3_exec(db, "SELECT x FROM other", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(PrefsTest, AnUnusablePathGivesAnInMemoryStoreAndTouchesNothing) {
    struct Case {
        const char* name;
        fs::path file;
        std::string expectedError;
    };
    // A regular file used as a parent folder: no directory can be created below it, whatever
    // rights the user running the tests has.
    const fs::path blocker = _dir / "blocker";
    const fs::path directory = _dir / "a-directory";
    const Case cases[] = {
        {"directory cannot be created", blocker / "sub" / "prefs.sqlite",
         "Prefs: cannot create the directory "},
        {"file is a directory", directory, "Prefs: cannot use " + directory.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(blocker, "a file where a directory is wanted");
        fs::create_directories(directory);
        LogCapture capture;
        PrefsStore store(c.file);
        EXPECT_FALSE(store.IsPersistent());
        // The cause and its consequence are each reported once, so a user learns both why the file
        // failed and that settings will not last.
        EXPECT_EQ(capture.Count(LogLevel::Error, c.expectedError), 1u);
        EXPECT_EQ(capture.Count(LogLevel::Error, "preferences are kept in memory for this run"), 1u);
        // Falling back to memory keeps the store fully usable, so callers need no special path for
        // a failed open.
        store.SetInt("still", 5);
        EXPECT_EQ(store.GetInt("still"), 5);
        // What stood in the way stays as it was: unlike a damaged store, it is not moved aside.
        EXPECT_EQ(ReadBytes(blocker), "a file where a directory is wanted");
        EXPECT_TRUE(fs::is_directory(directory));
    }
}

TEST_F(PrefsTest, KeysWithQuotesUnicodeAndSqlAreKeptApart) {
    // Each key could be confused with another or with SQL itself: quotes, a whole statement, text
    // beyond ASCII, the empty key, a NUL inside, two keys that differ in case only, and the
    // wildcards of LIKE.
    const std::vector<std::string> keys = {"it's",
                                           "\"quoted\"",
                                           "'; DROP TABLE prefs; --",
                                           "ключ",
                                           "🌴 island",
                                           "",
                                           std::string("a\0b", 3),
                                           "Key",
                                           "key",
                                           "%",
                                           "_"};
    {
        PrefsStore store(_file);
        // All keys are written before the first is read, so two keys that fell together would show
        // as a wrong value.
        for (size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], "value of " + keys[i]);
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(store.GetString(keys[i]), "value of " + keys[i]) << i;
        EXPECT_FALSE(store.HasKey("a"));  // the key with a NUL byte is not cut at it
        // A default view has no data pointer; it is still the empty key, not SQL NULL.
        store.SetInt(std::string_view{}, 3);
        EXPECT_EQ(store.GetInt(""), 3);
        EXPECT_EQ(store.GetInt(std::string_view{}), 3);
        // Puts back the text that the integer replaced, because the loop after reopening expects
        // every key, the empty one included, to hold its first value.
        store.SetString("", "value of ");
    }
    PrefsStore store(_file);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.GetString(keys[i]), "value of " + keys[i]) << i;
    // As a pattern this key would match every other one, so the next check shows that keys are
    // compared literally.
    store.DeleteKey("%");
    EXPECT_TRUE(store.HasKey("_"));
}

TEST_F(PrefsTest, FacadeUsesMemoryUntilOpenedAndTheFileAfterwards) {
    // Starts from a known state, whatever the process-wide store was used for before.
    Prefs::Close();
    EXPECT_FALSE(Prefs::Store().IsPersistent());
    Prefs::SetInt("early", 1);
    EXPECT_EQ(Prefs::GetInt("early"), 1);

    Prefs::Open(_file);
    EXPECT_TRUE(Prefs::Store().IsPersistent());
    EXPECT_EQ(Prefs::Store().File(), _file);
    // What was set in memory before Open is dropped and not carried into the file, so preferences
    // meant to last must be written after it.
    EXPECT_FALSE(Prefs::HasKey("early"));
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetString("lang", "fi");
    Prefs::Save();

    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("volume"));  // a fresh in-memory store
    // Opening the same path again after Close is allowed and finds the values saved there.
    Prefs::Open(_file);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("lang"), "fi");
    Prefs::DeleteKey("lang");
    // Runs with volume still stored, so the check after it shows that the facade's DeleteAll
    // reaches the open store.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("volume"));
}

}  // namespace
