// `quillfen analytics` and `quillfen analytics flush` against a test collector: the listing shows each
// event's state and the last send error; the flush sends what is pending and says what happened; a run
// killed in the middle of a send loses nothing, and `sim` with the transport on delivers every event.
// The secret key is looked for in every output, log line and file of these runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/AnalyticsCommand.h"
#include "app/ProgramRun.h"
#include "app/SimCommand.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/CollectorUploader.h"
#include "support/TestCollector.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Quillfen::SDK::Services::AnalyticsEvent;
using Quillfen::SDK::Services::AnalyticsOutbox;
using Quillfen::SDK::Services::AnalyticsService;
using Quillfen::SDK::Services::AnalyticsSettings;
using Quillfen::SDK::Services::EventState;
using SdkTesting::ScopedEnvironment;
using Lines = std::vector<std::string>;

// Runs the analytics commands in process, and `sim` both in process and as a separate program that
// can be killed, against a test collector and a temporary data directory. The fixture's
// environment variables point the settings at that collector. The tests compare three views of the
// same events: the command's output, the states in the outbox file and what the collector
// received. Event UUIDs link the stored events with the received ones.
constexpr const char* GameKey = "game-key-for-tests";
// Distinctive text, so that finding it in an output or a file means that the key itself got there.
constexpr const char* Secret = "SECRET-a9c7e5f3d1b2";

// An event with a fixed timestamp and fresh UUIDs, so that two events with the same `eventId` can
// still be told apart.
AnalyticsEvent Progression(const char* eventId) {
    AnalyticsEvent event;
    event.category = AnalyticsEvent::Progression;
    event.eventId = eventId;
    event.eventUuid = Quillfen::SDK::Services::NewUuid();
    event.sessionId = Quillfen::SDK::Services::NewUuid();
    event.sessionNum = 1;
    event.clientTs = 1700000000;
    return event;
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keeps the order of the entries, so that comparing two results also compares the order; the
// overload below does the same for received events.
std::vector<std::string> Uuids(const std::vector<AnalyticsOutbox::Entry>& entries) {
    std::vector<std::string> uuids;
    for (const auto& entry : entries) uuids.push_back(entry.event.eventUuid);
    return uuids;
}

std::vector<std::string> Uuids(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> uuids;
    for (const auto& event : events) uuids.push_back(event["event_uuid"]);
    return uuids;
}

// Sets up one data directory, one collector and the environment for each test. The order of the
// members matters: they are initialised from top to bottom, and `url` asks `collector` for its
// address.
class AnalyticsCommandTest : public ::testing::Test {
protected:
    SdkTesting::TempDirectory data{"analytics-command"};
    Testing::TestCollector collector{GameKey, Secret};
    ScopedEnvironment gameKey{AnalyticsSettings::GameKeyVariable, GameKey};
    ScopedEnvironment secret{AnalyticsSettings::SecretKeyVariable, Secret};
    ScopedEnvironment url{AnalyticsSettings::UrlVariable, collector.BaseUrl()};

    fs::path OutboxFile() const { return data.path() / AnalyticsService::OutboxFileName; }
    // Reads the file through the static ReadFile, without an AnalyticsOutbox object. A file that
    // cannot be read gives an empty list, and the error text is dropped.
    std::vector<AnalyticsOutbox::Entry> Entries() const {
        std::string error;
        return AnalyticsOutbox::ReadFile(OutboxFile(), error).value_or(std::vector<AnalyticsOutbox::Entry>{});
    }
    // Runs a command function; its output and errors are checked for the secret.
    template <typename F>
    int Run(F command, std::string& output) {
        std::ostringstream out, err;
        const int rc = command(data.path(), out, err);
        // Normal output comes first, then the errors; the text of an earlier run is replaced.
        output = out.str() + err.str();
        EXPECT_EQ(output.find(Secret), std::string::npos) << output;
        return rc;
    }
    // Searches the raw bytes of every regular file under the data directory, whatever its format,
    // and also expects the collector to have noted no problems.
    void ExpectNoFileHoldsTheSecret() const {
        for (const auto& item : fs::recursive_directory_iterator(data.path())) {
            if (!item.is_regular_file()) continue;
            EXPECT_EQ(SdkTesting::ReadBytes(item.path()).find(Secret), std::string::npos)
                << item.path().filename();
        }
        EXPECT_EQ(collector.Problems(), Lines{});
    }
};

TEST_F(AnalyticsCommandTest, ListingShowsEachEventsStateAndTheLastSendError) {
    {
        // The block closes the outbox before the command opens the same file.
        AnalyticsOutbox outbox(OutboxFile());
        outbox.Append(Progression("Start:level_001"));
        outbox.Append(Progression("Complete:level_001"));
        outbox.Append(Progression("Start:level_002"));
        // Pending(1) gives the oldest event, so Start:level_001 is the one listed as sent.
        outbox.Settle({outbox.Pending(1).front().id}, EventState::Sent);
        outbox.SetValue(Quillfen::SDK::Services::CollectorUploader::LastErrorKey,
                        "the collector answered 503");
    }
    std::string output;
    EXPECT_EQ(Run(App::RunAnalyticsList, output), 0);
    EXPECT_EQ(SplitLines(output),
              Lines({"Start level_001 (sent)", "Complete level_001 (pending)", "Start level_002 (pending)",
                     "last send error: the collector answered 503"}));
}

TEST_F(AnalyticsCommandTest, ListingWithoutAnOutboxSaysSoAndCreatesNothing) {
    std::string output;
    EXPECT_EQ(Run(App::RunAnalyticsList, output), 0);
    EXPECT_NE(output.find("No analytics events recorded"), std::string::npos) << output;
    // Listing must only read: looking at a data directory without an outbox may not leave one
    // behind.
    EXPECT_FALSE(fs::exists(OutboxFile()));
}

TEST_F(AnalyticsCommandTest, FlushSendsWhatIsPendingAndSaysWhatHappened) {
    {
        AnalyticsOutbox outbox(OutboxFile());
        for (const char* id : {"Start:level_001", "Complete:level_001", "Start:level_002"})
            outbox.Append(Progression(id));
    }
    // Down first: nothing leaves, the error is kept for the listing.
    collector.Refuse();
    std::string output;
    // A refused connection gives no HTTP status, so the uploader reports Retry and keeps all three
    // events. The flush ends with 1 and names the reason.
    EXPECT_EQ(Run(App::RunAnalyticsFlush, output), 1);
    EXPECT_NE(output.find("Sent 0 events to " + collector.BaseUrl() + "; 3 pending."), std::string::npos)
        << output;
    EXPECT_NE(output.find("Stopped: no answer from the collector"), std::string::npos) << output;
    // A separate command finds the error, which shows that it was stored in the outbox and not
    // only held in memory.
    EXPECT_EQ(Run(App::RunAnalyticsList, output), 0);
    EXPECT_NE(output.find("last send error: no answer from the collector"), std::string::npos) << output;

    collector.Start();
    EXPECT_EQ(Run(App::RunAnalyticsFlush, output), 0);
    // Compares the whole output: a flush that succeeds prints this one line and nothing about the
    // earlier failure.
    EXPECT_EQ(SplitLines(output), Lines{"Sent 3 events to " + collector.BaseUrl() + "; 0 pending."});
    EXPECT_EQ(collector.EventNames(), Lines({"Start:level_001", "Complete:level_001", "Start:level_002"}));
    for (const auto& entry : Entries()) EXPECT_EQ(entry.state, EventState::Sent);
    ExpectNoFileHoldsTheSecret();
}

TEST_F(AnalyticsCommandTest, FlushWithoutKeysSendsNothingAndSaysWhy) {
    // Overrides the fixture's variable for this test only. The data directory has no settings file
    // that could supply the key instead.
    ScopedEnvironment noSecret(AnalyticsSettings::SecretKeyVariable, std::nullopt);
    std::string output;
    EXPECT_EQ(Run(App::RunAnalyticsFlush, output), 1);
    EXPECT_EQ(SplitLines(output), Lines{"Nothing sent: no game key or secret key."});
    // Without both keys, not even `init` may reach the collector.
    EXPECT_EQ(collector.Requests("init"), 0);
}

TEST_F(AnalyticsCommandTest, ARunKilledInTheMiddleOfASendLosesNoEventAndTheNextFlushSendsThem) {
    // The collector keeps the first batch waiting; the run is killed while it waits.
    collector.AnswerAfter(1500ms);
    {
        AppTests::ProgramRun run({"--data-dir", data.path().string(), "sim", "--levels", "1"});
        // An `events` request is sent only after `init` was answered, so the run is now waiting
        // for the answer to its first batch. The kill has to fall within the 1500 ms delay.
        ASSERT_TRUE(collector.WaitForRequests("events", 1, 60s));
        run.Kill();
    }
    // Events are marked sent only after an answer, so every event recorded before the kill must
    // still be pending.
    const auto afterKill = Entries();
    ASSERT_FALSE(afterKill.empty());
    EXPECT_EQ(afterKill.front().event.category, AnalyticsEvent::SessionStart);
    for (const auto& entry : afterKill) EXPECT_EQ(entry.state, EventState::Pending);

    collector.AnswerAfter(0ms);
    std::string output;
    EXPECT_EQ(Run(App::RunAnalyticsFlush, output), 0) << output;
    // Each recorded event arrived exactly once, also those of the batch whose answer never came back.
    const auto entries = Entries();
    // The same UUIDs in the same order: the flush neither drops recorded events nor adds its own.
    EXPECT_EQ(Uuids(entries), Uuids(afterKill));
    for (const auto& entry : entries) EXPECT_EQ(entry.state, EventState::Sent);
    auto received = Uuids(collector.Events());
    auto recorded = Uuids(entries);
    // Sorted, so that the comparison is about which events arrived and how often, not about their
    // order. A missing or doubled event would make the lists differ.
    std::sort(received.begin(), received.end());
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(received, recorded);
    ExpectNoFileHoldsTheSecret();
}

TEST_F(AnalyticsCommandTest, SimWithTheTransportOnDeliversEveryEventOfTenLevels) {
    std::ostringstream out;
    App::SimOptions options;
    options.levels = 10;
    Engine::LogCapture log;
    // Both streams are `out`, so the search for the secret below covers normal output and errors
    // alike.
    ASSERT_EQ(App::RunSim(options, data.path(), QUILLFEN_SOURCE_ASSETS, out, out), 0) << out.str();
    EXPECT_EQ(out.str().find(Secret), std::string::npos);
    for (const Engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find(Secret), std::string::npos) << line.text;

    const auto entries = Entries();
    // One session start, a Start and a Complete for each of the ten levels, and one session end: 1
    // + 20 + 1 = 22.
    ASSERT_EQ(entries.size(), 1u + 2u * 10u + 1u);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.state, EventState::Sent) << AnalyticsOutbox::FormatLine(entry);
    // Not sorted here: in a run without interruption the events must also arrive in the order they
    // were recorded.
    EXPECT_EQ(Uuids(collector.Events()), Uuids(entries));
    const auto names = collector.EventNames();
    // The session start event appears under the name "user", the first of the 22.
    EXPECT_EQ(names.front(), "user");
    EXPECT_EQ(names[1], "Start:level_001");
    EXPECT_EQ(names[2], "Complete:level_001");
    EXPECT_EQ(names.back(), "session_end");
    // No event was sent twice: without a lost answer there is no reason to repeat a batch.
    EXPECT_EQ(collector.DuplicatesDiscarded(), 0u);
    ExpectNoFileHoldsTheSecret();
}

}  // namespace
