// `quillfen prefs get KEY | list | clear` on a data directory's store, parsed as on the command line.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/PrefsCommand.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"

namespace {

// Fills a store in a temporary directory of its own with an int, a float and a string, then takes
// argument lists through CLI11 parsing into RunPrefsCommand and checks return code and output. The
// commands open the file themselves, so stores made by the tests are scoped to be gone by then.
// Some tests replace the file or hold a transaction on a second SQLite connection, which plays the
// part of another process.
class PrefsCommandTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("quillfen-prefs-" + std::to_string(std::random_device{}()));

    void SetUp() override {
        Engine::PrefsStore store(dataDir / "prefs.sqlite");
        store.SetInt("level", 4);
        store.SetFloat("volume", 0.25f);
        store.SetString("name", "Wren = the brave");
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    int Run(std::vector<std::string> args, std::string& output) {
        return RunIn(dataDir, std::move(args), output);
    }
    int RunIn(const std::filesystem::path& dir, std::vector<std::string> args, std::string& output) {
        CLI::App app;
        // AddPrefsCommand ties the options to this object, parse fills it and RunPrefsCommand
        // reads it, so the three calls have to keep this order.
        App::PrefsCommand prefs;
        App::AddPrefsCommand(app, prefs);
        // CLI11 takes a vector of arguments from its back: prefs, get, level has to go in as
        // level, get, prefs.
        std::reverse(args.begin(), args.end());
        app.parse(args);
        std::ostringstream out;
        const int rc = App::RunPrefsCommand(prefs, dir, out);
        // Replaces the earlier text, so one string can serve several runs in a test.
        output = out.str();
        return rc;
    }
};

TEST_F(PrefsCommandTest, GetPrintsTheValueOfEachTypeAndNothingForAnAbsentKey) {
    struct Case {
        const char* key;
        int rc;
        const char* output;
    };
    // 0.25 has an exact binary form, so it prints without rounding digits. An empty key counts as
    // absent.
    for (const Case& c : {Case{"level", 0, "4\n"}, Case{"volume", 0, "0.25\n"},
                          Case{"name", 0, "Wren = the brave\n"}, Case{"missing", 1, ""}, Case{"", 1, ""}}) {
        std::string output;
        EXPECT_EQ(Run({"prefs", "get", c.key}, output), c.rc) << c.key;
        EXPECT_EQ(output, c.output) << c.key;
    }
}

TEST_F(PrefsCommandTest, ListPrintsEveryKeySortedAndClearEmptiesTheStore) {
    std::string output;
    ASSERT_EQ(Run({"prefs", "list"}, output), 0);
    // SetUp stores volume before name, so this order shows the sorting.
    EXPECT_EQ(output, "level=4\nname=Wren = the brave\nvolume=0.25\n");
    ASSERT_EQ(Run({"prefs", "clear"}, output), 0);
    EXPECT_EQ(output, "");
    ASSERT_EQ(Run({"prefs", "list"}, output), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(Run({"prefs", "get", "level"}, output), 1);
}

TEST_F(PrefsCommandTest, ControlCharactersInKeysAndValuesArePrintedEscapedOnOneLine) {
    {
        Engine::PrefsStore store(dataDir / "prefs.sqlite");
        store.DeleteAll();
        store.SetString("fake\nlevel=99", "\x1b[2Jcleared\\");
    }
    std::string output;
    ASSERT_EQ(Run({"prefs", "list"}, output), 0);
    // The newline in the key comes out as backslash and n, the escape byte as \x1b and the single
    // backslash doubled. The entry stays on one line and cannot pass for a separate level=99.
    EXPECT_EQ(output, "fake\\nlevel=99=\\x1b[2Jcleared\\\\\n");
    // The lookup takes the raw key with its real newline; escaping applies to printing only.
    ASSERT_EQ(Run({"prefs", "get", "fake\nlevel=99"}, output), 0);
    EXPECT_EQ(output, "\\x1b[2Jcleared\\\\\n");
}

TEST_F(PrefsCommandTest, ReadingADataDirectoryWithoutAStoreCreatesNothing) {
    const auto absent = dataDir / "absent";
    std::string output;
    EXPECT_EQ(RunIn(absent, {"prefs", "list"}, output), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(RunIn(absent, {"prefs", "get", "level"}, output), 1);
    EXPECT_FALSE(std::filesystem::exists(absent));
}

TEST_F(PrefsCommandTest, ReadingWorksWhileAnotherProcessWritesAndNeverChangesTheFile) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the new value 5 stays uncommitted while
    // the commands read.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE prefs SET value = 5 WHERE key = 'level'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::string output;
    EXPECT_EQ(Run({"prefs", "list"}, output), 0);
    EXPECT_EQ(output, "level=4\nname=Wren = the brave\nvolume=0.25\n");  // the committed values
    EXPECT_EQ(Run({"prefs", "get", "level"}, output), 0);
    EXPECT_EQ(output, "4\n");
    sqlite3_close(other);
}

TEST_F(PrefsCommandTest, AStoreThatCannotBeReadOrClearedGivesAnErrorAndAFailingExit) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const auto file = dataDir / "prefs.sqlite";
    std::filesystem::remove(file);
    std::ofstream(file) << "not a database, and not to be moved aside by a read";
    for (const Case& c : {Case{"list", {"prefs", "list"}}, Case{"get", {"prefs", "get", "level"}}}) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of 1 below belongs to this run alone.
        Engine::LogCapture capture;
        std::string output;
        EXPECT_EQ(Run(c.args, output), 1);
        EXPECT_EQ(output, "");
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "Prefs: cannot read " + file.string()), 1u);
        // One entry in the directory means that the unreadable file was neither moved aside nor
        // joined by a new one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir), {}), 1);
    }

    // Clearing waits for another process's write lock, then reports that it could not clear.
    std::filesystem::remove(file);
    {
        Engine::PrefsStore store(file);
        store.SetInt("level", 4);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Holds the write lock without changing anything, which is enough to keep the clear out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Engine::LogCapture capture;
    std::string output;
    EXPECT_EQ(Run({"prefs", "clear"}, output), 1);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "Prefs: cannot use " + file.string()), 1u);
    // Closing ends the open transaction and with it the lock. The value read next shows that the
    // failed clear removed nothing.
    sqlite3_close(other);
    EXPECT_EQ(Run({"prefs", "get", "level"}, output), 0);
    EXPECT_EQ(output, "4\n");
}

}  // namespace
