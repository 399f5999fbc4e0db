// `quillfen sim` end to end on a fresh data directory: the autopilot wins every shipped level in database
// order within the time limit, and a second run continues after the last success.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include "app/AnalyticsCommand.h"
#include "app/LevelsCommand.h"
#include "app/ShutdownSignal.h"
#include "app/SimCommand.h"
#include "app/TextLines.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsService.h"

namespace {

using AppTests::Lines;

class SimTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("quillfen-sim-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    int Sim(int levels, int seed, std::string& output) {
        std::ostringstream out;
        App::SimOptions options;
        options.levels = levels;
        options.seed = seed;
        options.maxLevelSeconds = 150;
        const int rc = App::RunSim(options, dataDir, QUILLFEN_SOURCE_ASSETS, out, out);
        output = out.str();
        return rc;
    }
};

TEST_F(SimTest, TheAutopilotWinsEveryShippedLevelInOrderThenTheNextRunContinues) {
    std::string output;
    ASSERT_EQ(Sim(6, 1, output), 0) << output;
    const auto lines = Lines(output);
    ASSERT_EQ(lines.size(), 7u) << output;
    const char* types[] = {"Tutorial", "Normal", "Normal", "Bonus", "Normal", "Normal"};
    const int characters[] = {1, 2, 3, 1, 4, 5};  // the player and the level's rivals
    for (int i = 0; i < 6; ++i) {
        const std::string prefix = "level " + std::to_string(i) + " virtual " + std::to_string(i) + " type " +
                                   types[i] + " result success rank ";
        ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
        // The place in the final podium ranking, among all of the level's characters.
        int place = 0, of = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str() + prefix.size(), "%d/%d", &place, &of), 2) << lines[i];
        EXPECT_EQ(of, characters[i]) << lines[i];
        EXPECT_GE(place, 1) << lines[i];
        EXPECT_LE(place, of) << lines[i];
    }
    EXPECT_EQ(lines[6], "levels 6 succeeded 6");

    // The whole list was completed once: the next level is a random pick, never the tutorial, and the
    // virtual index goes on from the saved progress.
    ASSERT_EQ(Sim(1, 2, output), 0) << output;
    const auto next = Lines(output);
    ASSERT_EQ(next.size(), 2u) << output;
    EXPECT_NE(next[0].find(" virtual 6 "), std::string::npos) << next[0];
    EXPECT_EQ(next[0].find("Tutorial"), std::string::npos) << next[0];
    EXPECT_NE(next[0].find("result success"), std::string::npos) << next[0];
}

TEST_F(SimTest, ThePlayerReachingAMarkerWhileSteppingAsideGoesOnToTheNext) {
    // On these seeds the player reaches a crossing marker of Archipelago (level 4) while stepping aside from
    // something in its way; the stick once turned to NaN there and the player stood still until the level
    // timed out.
    for (const int seed : {697, 901, 1476}) {
        SCOPED_TRACE(seed);
        std::filesystem::remove_all(dataDir);
        std::string output;
        EXPECT_EQ(Sim(6, seed, output), 0) << output;
        EXPECT_NE(output.find("level 4 virtual 4 type Normal result success"), std::string::npos) << output;
    }
}

TEST_F(SimTest, ALevelNotWonInTimeIsATimeoutTheRunGoesOnAndFails) {
    struct Case {
        const char* name;
        double maxLevelSeconds;
        std::vector<std::string> starts;  // the beginning of each level line
    };
    // With seed 1 the tutorial's player reaches the level end after about 7 seconds; its success menu
    // comes 3 seconds later.
    const Case cases[] = {
        {"still playing: the same level again, as it was not completed",
         2,
         {"level 0 virtual 0 type Tutorial result timeout rank 1/1 seconds 2.0",
          "level 0 virtual 0 type Tutorial result timeout rank 1/1 seconds 2.0",
          "level 0 virtual 0 type Tutorial result timeout rank 1/1 seconds 2.0"}},
        {"on the level-end screen: Next once the success menu comes, then the next level again",
         9,
         {"level 0 virtual 0 type Tutorial result timeout rank 1/1 seconds 9.0",
          "level 1 virtual 1 type Normal result timeout rank ",
          "level 1 virtual 1 type Normal result timeout rank "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir);
        std::ostringstream out;
        App::SimOptions options;
        options.levels = 3;
        options.seed = 1;
        options.maxLevelSeconds = c.maxLevelSeconds;
        EXPECT_EQ(App::RunSim(options, dataDir, QUILLFEN_SOURCE_ASSETS, out, out), 1);
        const auto lines = Lines(out.str());
        ASSERT_EQ(lines.size(), 4u) << out.str();
        for (size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(lines[i].rfind(c.starts[i], 0), 0u) << lines[i];
        EXPECT_EQ(lines[3], "levels 3 succeeded 0");
    }
}

// Text output that counts its finished lines, so that another thread can wait for the sim's progress.
class LineCountingBuffer : public std::stringbuf {
public:
    std::atomic<int> lines{0};

protected:
    int_type overflow(int_type c) override {
        if (c == '\n') ++lines;
        return std::stringbuf::overflow(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::streamsize written = std::stringbuf::xsputn(text, count);
        lines += static_cast<int>(std::count(text, text + written, '\n'));
        return written;
    }
};

TEST_F(SimTest, SigintEndsTheRunLikeAClosedWindowAndTheUnfinishedLevelIsAFail) {
    App::InstallShutdownSignals();
    App::ResetShutdownRequest();
    LineCountingBuffer buffer;
    std::ostream out(&buffer);
    // The signal comes once the first level has been reported, so that a level has surely started and
    // ended however slow the build is; shortly after it, the next level is usually in play.
    std::thread interrupter([&buffer] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (buffer.lines.load() == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::raise(SIGINT);
    });
    App::SimOptions options;
    options.levels = 200;
    options.seed = 1;
    options.maxLevelSeconds = 150;
    const int rc = App::RunSim(options, dataDir, QUILLFEN_SOURCE_ASSETS, out, out);
    interrupter.join();
    const std::string output = buffer.str();
    App::ResetShutdownRequest();
    EXPECT_EQ(rc, 1) << output;
    const auto lines = Lines(output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("levels 200 succeeded ", 0), 0u) << output;

    // The level in play when the signal came was reported as failed, and nothing written was lost. A signal
    // on the level-end screen finds that level already completed (and reported so), though its line was
    // never printed; one between two levels finds nothing in play.
    std::ostringstream events, errors;
    ASSERT_EQ(App::RunAnalyticsList(dataDir, events, errors), 0) << errors.str();
    // The progression events; the session's own events stand before and after them.
    std::vector<std::string> sent;
    for (const auto& line : Lines(events.str()))
        if (line.rfind("session ", 0) != 0) sent.push_back(line);
    ASSERT_FALSE(sent.empty());
    if (sent.back().rfind("Complete level_", 0) != 0) {
        EXPECT_EQ(sent.back().rfind("Fail level_", 0), 0u) << events.str();
    }
    const auto completed = static_cast<int>(std::count_if(
        sent.begin(), sent.end(), [](const std::string& e) { return e.rfind("Complete level_", 0) == 0; }));
    const int printed = static_cast<int>(lines.size()) - 1;
    EXPECT_TRUE(completed == printed || completed == printed + 1) << output << events.str();
    if (completed > 0) {
        Engine::PrefsStore prefs(dataDir / "prefs.sqlite");
        EXPECT_EQ(prefs.GetInt("Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex", -1),
                  completed - 1);
    }
}

TEST_F(SimTest, AnOutboxLockedByAnotherRunAtStartKeepsItsWritesAndTheRunGoesOnWithoutLosingAny) {
    namespace Services = Quillfen::SDK::Services;
    const auto outboxFile = dataDir / Services::AnalyticsService::OutboxFileName;
    { Services::AnalyticsOutbox created(outboxFile); }
    // Another run on the same data directory holds the outbox's write lock while this one starts, until
    // this run's outbox has been refused once.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(outboxFile.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Engine::LogCapture log;
    std::atomic<bool> simEnded{false};
    std::thread release([&] {
        while (!simEnded && log.Count(Engine::LogLevel::Warning, "AnalyticsOutbox: cannot save to") == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    std::string output;
    const int rc = Sim(1, 1, output);
    simEnded = true;
    release.join();
    sqlite3_close(other);

    EXPECT_EQ(rc, 0) << output;
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "AnalyticsOutbox: cannot save to"), 1u);
    std::ostringstream events, errors;
    ASSERT_EQ(App::RunAnalyticsList(dataDir, events, errors), 0) << errors.str();
    const auto lines = Lines(events.str());
    ASSERT_EQ(lines.size(), 4u) << events.str();
    EXPECT_EQ(lines[0], "session start (pending)");
    EXPECT_EQ(lines[1], "Start level_001 (pending)");
    EXPECT_EQ(lines[2], "Complete level_001 (pending)");
    EXPECT_EQ(lines[3].rfind("session end after ", 0), 0u) << lines[3];
    EXPECT_EQ(Services::AnalyticsOutbox::ReadValue(outboxFile, Services::AnalyticsService::SessionCountKey),
              "1");
}

TEST_F(SimTest, ALevelThatFailsToLoadEndsSimAndValidateWithItsFileNamed) {
    // A copy of the shipped assets whose first level has an entry key no object entry takes.
    const auto assets = dataDir / "assets";
    std::filesystem::create_directories(dataDir);
    std::filesystem::copy(QUILLFEN_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
    const auto file = assets / "Levels" / "Tutorial.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    level["children"][0]["ref_breaker"] = true;

    std::ofstream(file) << level.dump();

    std::ostringstream out, err;
    App::SimOptions options;
    EXPECT_EQ(App::RunSim(options, dataDir, assets, out, err), 1);
    EXPECT_NE(err.str().find("Levels/Tutorial.json: $.children[0].ref_breaker"), std::string::npos)
        << err.str();

    std::ostringstream faults;
    EXPECT_EQ(App::RunLevelsValidate({}, assets, faults), 1);
    EXPECT_NE(faults.str().find("Levels/Tutorial.json: $.children[0].ref_breaker"), std::string::npos)
        << faults.str();
}

TEST(SimOptions, ALevelTimeThatIsNotAPositiveNumberIsRefused) {
    struct Case {
        const char* text;
        bool accepted;
    };
    for (const Case& c : {Case{"0", false}, Case{"-5", false}, Case{"nan", false}, Case{"inf", false},
                          Case{"", false}, Case{"12s", false}, Case{"0.5", true}, Case{"90", true}}) {
        CLI::App app;
        App::SimOptions options;
        App::AddSimCommand(app, options);
        std::vector<std::string> args = {"sim", "--max-level-seconds", c.text};
        std::reverse(args.begin(), args.end());
        if (c.accepted) {
            EXPECT_NO_THROW(app.parse(args)) << c.text;
        } else {
            EXPECT_THROW(app.parse(args), CLI::ParseError) << c.text;
        }
    }
}

}  // namespace
