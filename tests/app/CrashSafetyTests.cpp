// `quillfen sim` killed with SIGKILL at random moments on one data directory: the preferences database
// still opens, keeps the last level the run had reached, and the next run continues after it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "app/ProgramRun.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* kVirtualIndexKey = "Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex";

// A level's result line: its virtual index and whether it was won (a timeout is the other result).
struct LevelResult {
    int virtualIndex;
    bool won;
};

std::optional<LevelResult> ParseResult(const std::string& line) {
    std::istringstream in(line);
    std::string level, virtualWord, typeWord, type, resultWord, result, rankWord;
    int index = -1, virtualIndex = -1;
    in >> level >> index >> virtualWord >> virtualIndex >> typeWord >> type >> resultWord >> result >>
        rankWord;
    if (!in || level != "level" || virtualWord != "virtual" || typeWord != "type" || resultWord != "result" ||
        (result != "success" && result != "timeout") || rankWord != "rank")
        return std::nullopt;
    return LevelResult{virtualIndex, result == "success"};
}

// The virtual index of a won level's result line, or nothing for any other line.
std::optional<int> WonVirtualIndex(const std::string& line) {
    const auto result = ParseResult(line);
    if (!result || !result->won) return std::nullopt;
    return result->virtualIndex;
}

// SQLite's own full check of the file, run the way the next start opens it (a hot journal is rolled back).
std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            result = std::string("cannot check: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

class CrashSafetyTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("quillfen-crash-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    std::vector<std::string> SimArguments(int levels, int seed) const {
        return {"--data-dir", dataDir.string(),    "sim", "--levels", std::to_string(levels),
                "--seed",     std::to_string(seed)};
    }

    // The stored virtual index of the last won level (-1 before any), after checking that the store opens
    // as it is: whole, and used as the file store without being moved aside.
    int StoredVirtualIndex() {
        const auto file = dataDir / "prefs.sqlite";
        if (!std::filesystem::exists(file)) return -1;
        EXPECT_EQ(IntegrityCheck(file), "ok");
        Engine::LogCapture log;
        Engine::PrefsStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error).front();
        return store.GetInt(kVirtualIndexKey, -1);
    }
};

TEST_F(CrashSafetyTest, SigkillAtRandomMomentsKeepsTheReachedLevelAndTheNextRunContinuesFromIt) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill moments seeded with " + std::to_string(seed));
    std::mt19937 random(seed);
    // A kill comes after 0 or 1 result lines, a random time later: during start-up, in play, or between
    // a level's win being stored and its line being printed.
    std::uniform_int_distribution<int> linesBeforeKill(0, 1);
    std::uniform_int_distribution<int> delayMs(0, 600);

    int stored = -1;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        AppTests::ProgramRun run(SimArguments(1000, kill));
        const int wait = linesBeforeKill(random);
        for (int i = 0; i < wait; ++i) ASSERT_TRUE(run.ReadLine(milliseconds(60000))) << "no result line";
        run.ReadFor(milliseconds(delayMs(random)));
        run.Kill();

        // The run went on from the stored level, one level after another. A level the autopilot does not
        // win in time stores nothing and is played again.
        int reached = stored;
        for (const auto& line : run.Lines()) {
            const auto result = ParseResult(line);
            ASSERT_TRUE(result) << line;
            ASSERT_EQ(result->virtualIndex, reached + 1) << line;
            if (result->won) reached = result->virtualIndex;
        }
        // Stored is the last printed win, or the win of the level in play whose line was not out yet.
        const int now = StoredVirtualIndex();
        ASSERT_FALSE(HasFailure());
        EXPECT_TRUE(now == reached || now == reached + 1)
            << "stored " << now << ", last printed " << reached << ", started after " << stored;
        stored = now;
    }

    AppTests::ProgramRun last(SimArguments(1, 99));
    ASSERT_EQ(last.Wait(milliseconds(120000)), 0);
    ASSERT_EQ(last.Lines().size(), 2u);
    EXPECT_EQ(WonVirtualIndex(last.Lines()[0]), stored + 1) << last.Lines()[0];
    EXPECT_EQ(last.Lines()[1], "levels 1 succeeded 1");
    EXPECT_EQ(StoredVirtualIndex(), stored + 1);
}

}  // namespace
