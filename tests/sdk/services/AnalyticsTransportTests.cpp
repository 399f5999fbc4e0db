// The analytics transport against a test collector on loopback: a run's events arrive once each, in
// order, signed and valid; a collector that is down, failing or slow to acknowledge loses nothing and
// counts nothing twice; refused keys and a disabled game keep everything; a malformed event does not
// hold up the others; quitting waits only a short time. The secret key is looked for in every log line,
// file and request of these runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Application.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AnalyticsSettings.h"
#include "support/TestCollector.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Engine::LogLevel;
using Quillfen::SDK::Services::AnalyticsOutbox;
using Quillfen::SDK::Services::AnalyticsService;
using Quillfen::SDK::Services::AnalyticsSettings;
using Quillfen::SDK::Services::EventState;
using Quillfen::SDK::Services::TransportOptions;
using SdkTesting::ScopedEnvironment;
using SdkTesting::SdkRun;
using Names = std::vector<std::string>;

constexpr const char* GameKey = "0123456789abcdef0123456789abcdef";
// ExpectSecretNowhere searches for exactly this text, so it must not occur in a test's other data,
// or the search would report a leak that is none.
constexpr const char* Secret = "SECRET-7f3a9c1e5b2d4f60";

// The names of a run that starts two levels, completes the first and quits in the second.
const Names RunNames = {"user",           "Start:level_001", "Complete:level_001", "Start:level_002",
                        "Fail:level_002", "session_end"};

// The short back-off, 20 ms growing to at most 100 ms, lets a test see several retries quickly.
// Tests about one limit start from these values and change just that one.
TransportOptions QuickOptions() {
    TransportOptions options;
    options.firstBackoff = 20ms;
    options.maxBackoff = 100ms;
    options.flushTimeLimit = 2000ms;
    options.timeouts.connect = 1000ms;
    options.timeouts.request = 2000ms;
    return options;
}

// Polls `condition` until it holds or `timeout` passed; returns it.
template <typename F>
bool Eventually(F condition, std::chrono::milliseconds timeout = 10s) {
    // The condition is tested before the clock, so it runs at least once and once more after the
    // last sleep. A steady clock keeps a change of the system time from cutting the wait short.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A run whose analytics settings point at `collector`: keys from the environment, or from the data
// directory's settings file.
class CollectorRun {
public:
    // The order counts: the settings file is there before the run starts, the variables are set
    // after the run has cleared them, and the transport options are in place before StartWrappers
    // starts the services.
    explicit CollectorRun(Testing::TestCollector& collector, bool keysFromFile = false,
                          TransportOptions options = QuickOptions()) {
        if (keysFromFile)
            SdkTesting::WriteFile(
                data.path() / "settings.json",
                fmt::format(R"({{"analytics": {{"gameKey": "{}", "secretKey": "{}"}}}})", GameKey, Secret));
        run.emplace(SdkTesting::SdkRunOptions{}, &data.path());
        // After the run has cleared the variables of the environment.
        _url.emplace(AnalyticsSettings::UrlVariable, collector.BaseUrl());
        if (!keysFromFile) {
            _gameKey.emplace(AnalyticsSettings::GameKeyVariable, GameKey);
            _secret.emplace(AnalyticsSettings::SecretKeyVariable, Secret);
        }
        AnalyticsService::Current().SetTransportOptions(options);
        run->StartWrappers();
    }

    // Starts level 1, completes it, starts level 2, and waits until the outbox holds the events.
    void Play() {
        // Level numbers count from 0 here while the names count from 1, so 0 is level_001 and 1 is
        // level_002. With the "user" event at the start of the run, four events exist after Play.
        SdkRun::EmitStart(0);
        SdkRun::EmitCompleted(0, true);
        SdkRun::EmitStart(1);
        run->runtime.RunFrames(3);
        AnalyticsService::Current().Outbox();
    }
    // Quits the runtime (the level in play is reported as failed, then the session ends); returns the
    // captured log.
    std::vector<Engine::LogLine> Quit() {
        // Quitting is only a request, which the next frame acts on before Shutdown. The run object
        // itself stays alive, so tests can still look at its log afterwards.
        Engine::Application::Quit();
        run->runtime.RunFrame();
        run->runtime.Shutdown();
        return run->log.Lines();
    }
    // Read from the file and not from the service, so it also works after Shutdown. If the file
    // cannot be read, value() throws and the test fails instead of going on with an empty list.
    std::vector<AnalyticsOutbox::Entry> Outbox() const {
        std::string error;
        return AnalyticsOutbox::ReadFile(data.path() / AnalyticsService::OutboxFileName, error).value();
    }
    std::vector<EventState> States() const {
        std::vector<EventState> states;
        for (const auto& entry : Outbox()) states.push_back(entry.state);
        return states;
    }

    // Declared before the run because members are destroyed in reverse order: the scoped variables
    // end first, then the run, and last the directory it writes to.
    SdkTesting::TempDirectory data{"analytics"};
    std::optional<SdkRun> run;

private:
    std::optional<ScopedEnvironment> _url;
    std::optional<ScopedEnvironment> _gameKey;
    std::optional<ScopedEnvironment> _secret;
};

// The secret in no log line, no file of the data directory (but the settings file that holds it on
// purpose) and no request the collector saw.
void ExpectSecretNowhere(const std::vector<Engine::LogLine>& lines, const fs::path& data,
                         const Testing::TestCollector& collector) {
    for (const Engine::LogLine& line : lines)
        EXPECT_EQ(line.text.find(Secret), std::string::npos) << line.text;
    // Counted so that the search cannot pass merely because there was nothing to search.
    size_t files = 0;
    for (const auto& item : fs::recursive_directory_iterator(data)) {
        if (!item.is_regular_file() || item.path().filename() == "settings.json") continue;
        EXPECT_EQ(SdkTesting::ReadBytes(item.path()).find(Secret), std::string::npos)
            << item.path().filename();
        ++files;
    }
    EXPECT_GE(files, 2u) << "expected at least the log file and the outbox";
    EXPECT_EQ(collector.Problems(), Names{});
}

// Runs once for each place the keys can come from, with a new collector each time so that its
// counts start at zero.
TEST(AnalyticsTransport, ARunsEventsArriveOnceEachInOrderSignedAndValid) {
    for (const bool keysFromFile : {false, true}) {
        SCOPED_TRACE(keysFromFile ? "keys from the settings file" : "keys from the environment");
        Testing::TestCollector collector(GameKey, Secret);
        CollectorRun run(collector, keysFromFile);
        run.Play();
        // The four events of Play arrive while the game runs. "Fail:level_002" and "session_end"
        // come into being only on quitting, so the full list also shows that the last flush sent
        // them.
        ASSERT_TRUE(collector.WaitForEvents(4, 10s));
        const auto lines = run.Quit();
        EXPECT_EQ(collector.EventNames(), RunNames);
        EXPECT_EQ(collector.DuplicatesDiscarded(), 0u);
        EXPECT_EQ(collector.Requests("init"), 1);
        EXPECT_EQ(run.States(), std::vector<EventState>(RunNames.size(), EventState::Sent));

        // One user, one session; timestamps on the server's clock.
        const auto events = collector.Events();
        const auto now = static_cast<long long>(std::time(nullptr));
        for (const auto& event : events) {
            EXPECT_EQ(event["user_id"], events[0]["user_id"]);
            EXPECT_EQ(event["session_id"], events[0]["session_id"]);
            EXPECT_EQ(event["session_num"], 1);
            // Compared with a tolerance of 60 seconds, because time passes between recording the
            // events and this check.
            EXPECT_LE(std::abs(event["client_ts"].get<long long>() - now), 60);
        }
        ExpectSecretNowhere(lines, run.data.path(), collector);
    }
}

// The first run records six events that it cannot send. A second run on the same directory sends
// them, which gives enough events at once to fill batches of two.
TEST(AnalyticsTransport, BatchesHoldAtMostTheirSizeAndTimestampsFollowTheServersClock) {
    Testing::TestCollector collector(GameKey, Secret);
    collector.SetClockAhead(std::chrono::hours(2));
    TransportOptions options = QuickOptions();
    options.batchSize = 2;
    // Held back until every event is recorded, so that the batches are full.
    collector.Refuse();
    CollectorRun run(collector, false, options);
    run.Play();
    run.Quit();
    // Ends the first run but keeps its directory, which `run` still owns and the next run takes
    // over.
    run.run.reset();
    collector.Start();
    {
        SdkRun next({}, &run.data.path());
        // Set again because starting an SdkRun clears these variables, as in CollectorRun's
        // constructor.
        ScopedEnvironment key(AnalyticsSettings::GameKeyVariable, GameKey);
        ScopedEnvironment secret(AnalyticsSettings::SecretKeyVariable, Secret);
        ScopedEnvironment url(AnalyticsSettings::UrlVariable, collector.BaseUrl());
        AnalyticsService::Current().SetTransportOptions(options);
        next.StartWrappers();
        // The six stored events and the new run's own "user" event make seven.
        ASSERT_TRUE(collector.WaitForEvents(RunNames.size() + 1, 10s));
        next.runtime.Shutdown();
    }
    EXPECT_EQ(collector.LargestBatch(), 2u);
    // Seven events in batches of at most two need at least four requests.
    EXPECT_GE(collector.Requests("events"), 4);
    // The collector's clock is two hours, or 7200 seconds, ahead. The first run never got an
    // answer from it, so its events could not have been recorded with that shift; it has to be
    // applied later.
    const auto now = static_cast<long long>(std::time(nullptr));
    for (const auto& event : collector.Events())
        EXPECT_LE(std::abs(event["client_ts"].get<long long>() - (now + 7200)), 60) << event.dump();
}

// Nothing is played, so each run produces two events, "user" and "session_end". Indices 0 and 2
// are therefore the starts of the two sessions.
TEST(AnalyticsTransport, TheNextRunIsTheNextSessionOfTheSameUser) {
    Testing::TestCollector collector(GameKey, Secret);
    SdkTesting::TempDirectory data;
    std::vector<nlohmann::json> events;
    {
        CollectorRun first(collector);
        ASSERT_TRUE(collector.WaitForEvents(1, 10s));
        first.Quit();
        // The second run shares the first one's data directory.
        fs::copy(first.data.path(), data.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    {
        SdkRun second({}, &data.path());
        ScopedEnvironment key(AnalyticsSettings::GameKeyVariable, GameKey);
        ScopedEnvironment secret(AnalyticsSettings::SecretKeyVariable, Secret);
        ScopedEnvironment url(AnalyticsSettings::UrlVariable, collector.BaseUrl());
        AnalyticsService::Current().SetTransportOptions(QuickOptions());
        second.StartWrappers();
        // Two events of the first run and the "user" event of the second; Shutdown adds the
        // fourth. More than four would mean that events already sent had gone out again.
        ASSERT_TRUE(collector.WaitForEvents(3, 10s));
        second.runtime.Shutdown();
    }
    events = collector.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2]["category"], "user");
    EXPECT_EQ(events[2]["session_num"], 2);
    EXPECT_EQ(events[2]["user_id"], events[0]["user_id"]);
    EXPECT_NE(events[2]["session_id"], events[0]["session_id"]);
}

// Each case is a pair of functions, one that breaks the collector and one that repairs it. The
// failure is set up before the run starts, so the first attempt already meets it.
TEST(AnalyticsTransport, ACollectorThatIsDownOrFailingGetsEveryEventOnceWhenItRecovers) {
    const struct {
        const char* what;
        void (*fail)(Testing::TestCollector&);
        void (*recover)(Testing::TestCollector&);
    } cases[] = {
        {"connections refused", [](Testing::TestCollector& c) { c.Refuse(); },
         [](Testing::TestCollector& c) { c.Start(); }},
        {"500 answers", [](Testing::TestCollector& c) { c.AnswerEveryRequestWith(500); },
         [](Testing::TestCollector& c) { c.AnswerEveryRequestWith(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TestCollector collector(GameKey, Secret);
        c.fail(collector);
        CollectorRun run(collector);
        run.Play();
        const auto* transport = AnalyticsService::Current().Transport();
        // Waits for a failed attempt to be recorded. Without it the events could be pending simply
        // because nothing had been tried yet.
        ASSERT_TRUE(Eventually([&] { return !transport->CurrentStatus().lastError.empty(); }));
        EXPECT_EQ(run.States(), std::vector<EventState>(4, EventState::Pending));
        c.recover(collector);
        ASSERT_TRUE(collector.WaitForEvents(4, 10s));
        const auto lines = run.Quit();
        EXPECT_EQ(collector.EventNames(), RunNames);
        EXPECT_EQ(run.States(), std::vector<EventState>(RunNames.size(), EventState::Sent));
        ExpectSecretNowhere(lines, run.data.path(), collector);
    }
}

// The collector needs 800 ms to answer and the transport gives up after 300 ms, so events can be
// received without the sender knowing. It must send them again, and the collector must be able to
// tell that they are the same.
TEST(AnalyticsTransport, EventsWhoseAcknowledgementWasLostAreSentAgainAndCountedOnce) {
    Testing::TestCollector collector(GameKey, Secret);
    // The collector keeps the events but answers after the transport has given up waiting.
    collector.AnswerAfter(800ms);
    TransportOptions options = QuickOptions();
    options.timeouts.request = 300ms;
    CollectorRun run(collector, false, options);
    run.Play();
    ASSERT_TRUE(collector.WaitForEvents(4, 10s));
    // A second events request shows that the transport tried again after the lost answer. Only
    // then is the delay removed, so that a later attempt can be acknowledged.
    ASSERT_TRUE(collector.WaitForRequests("events", 2, 10s));
    collector.AnswerAfter(0ms);
    const auto* transport = AnalyticsService::Current().Transport();
    ASSERT_TRUE(Eventually([&] { return transport->CurrentStatus().sent == 4; }));
    const auto lines = run.Quit();
    EXPECT_EQ(collector.EventNames(), RunNames);
    // At least one and not an exact number, since how many repeats happen before the delay is
    // lifted depends on timing.
    EXPECT_GE(collector.DuplicatesDiscarded(), 1u);
    EXPECT_EQ(run.States(), std::vector<EventState>(RunNames.size(), EventState::Sent));
    ExpectSecretNowhere(lines, run.data.path(), collector);
}

// Unlike a 500 answer, a 401 is not retried: one "init" request is made and no events are sent.
// The events recorded on quitting are kept as pending too, so all six are there.
TEST(AnalyticsTransport, RefusedKeysStopSendingWithOneWarningAndKeepEverything) {
    Testing::TestCollector collector(GameKey, Secret);
    collector.AnswerEveryRequestWith(401);
    CollectorRun run(collector);
    run.Play();
    const auto* transport = AnalyticsService::Current().Transport();
    ASSERT_TRUE(Eventually([&] { return transport->CurrentStatus().stopped; }));
    const auto lines = run.Quit();
    EXPECT_EQ(run.States(), std::vector<EventState>(RunNames.size(), EventState::Pending));
    EXPECT_EQ(collector.Requests("init"), 1);
    EXPECT_EQ(collector.Requests("events"), 0);
    EXPECT_EQ(run.run->log.Count(LogLevel::Warning, "refused the game key or secret key (401)"), 1u);
    ExpectSecretNowhere(lines, run.data.path(), collector);
}

TEST(AnalyticsTransport, ADisabledGameSendsNothingAndKeepsEverything) {
    Testing::TestCollector collector(GameKey, Secret);
    collector.DisableGame(true);
    CollectorRun run(collector);
    run.Play();
    // Waits until the collector has been asked, so that the absence of event requests is due to
    // its answer and not to quitting too early.
    ASSERT_TRUE(collector.WaitForRequests("init", 1, 10s));
    const auto lines = run.Quit();
    EXPECT_EQ(run.States(), std::vector<EventState>(RunNames.size(), EventState::Pending));
    EXPECT_EQ(collector.Requests("events"), 0);
    EXPECT_EQ(run.run->log.Count(LogLevel::Warning, "the collector has disabled this game"), 1u);
}

// The collector refuses any batch that contains this one event, so the transport has to find out
// which event is to blame and still deliver the rest.
TEST(AnalyticsTransport, AMalformedEventIsSetAsideWithOneLineByKindAndTheOthersArrive) {
    Testing::TestCollector collector(GameKey, Secret);
    collector.RefuseBatchesWithEventId("Complete:level_001");
    CollectorRun run(collector);
    run.Play();
    // Three of Play's four events, as "Complete:level_001" cannot be accepted.
    ASSERT_TRUE(collector.WaitForEvents(3, 10s));
    const auto lines = run.Quit();
    EXPECT_EQ(collector.EventNames(),
              Names({"user", "Start:level_001", "Start:level_002", "Fail:level_002", "session_end"}));
    const auto outbox = run.Outbox();
    ASSERT_EQ(outbox.size(), RunNames.size());
    // Index 2 is "Complete:level_001" in the order of RunNames. The event stays in the outbox as
    // rejected, which keeps it from being sent again.
    EXPECT_EQ(outbox[2].state, EventState::Rejected);
    EXPECT_EQ(run.run->log.Count(LogLevel::Warning, "refused a 'progression' event as malformed"), 1u);
    // By kind, not by content.
    EXPECT_EQ(run.run->log.Count(LogLevel::Warning, "level_001"), 0u);
    ExpectSecretNowhere(lines, run.data.path(), collector);
}

// The answer takes 3000 ms and a request may last 10000 ms, so of the limits set here only the 200
// ms flush limit can end the wait early.
TEST(AnalyticsTransport, QuittingWaitsOnlyTheFlushTimeLimitForASlowCollectorAndKeepsTheRest) {
    Testing::TestCollector collector(GameKey, Secret);
    collector.AnswerAfter(3000ms);
    TransportOptions options = QuickOptions();
    options.flushTimeLimit = 200ms;
    options.timeouts.request = 10000ms;
    CollectorRun run(collector, false, options);
    run.Play();
    // A request must be under way before quitting, or there would be no slow answer to wait for.
    ASSERT_TRUE(collector.WaitForRequests("events", 1, 10s));
    const auto start = std::chrono::steady_clock::now();
    run.Quit();
    // Far below the collector's delay: quitting did not wait for its answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    // The collector may have the events already, but without its answer they count as unsent and
    // stay for a later run.
    EXPECT_EQ(run.States(), std::vector<EventState>(RunNames.size(), EventState::Pending));
}

// The delay starts at 1000 ms and doubles with each further failure: the ninth gives 256000 ms,
// and the tenth would give 512000 but is held at 300000. The draw then picks a point between half
// and all of that, so 2 failures with a draw of 0.5 give 2000 * 0.75 = 1500 ms. Sixty failures
// check that the doubling does not overflow.
TEST(AnalyticsTransport, BackOffDoublesUpToItsCapAndJittersWithinTheUpperHalf) {
    const struct {
        int failures;
        double unit;
        long long ms;
    } cases[] = {
        {1, 1.0, 1000},    {2, 1.0, 2000}, {3, 1.0, 4000},    {9, 1.0, 256000}, {10, 1.0, 300000},
        {60, 1.0, 300000}, {1, 0.0, 500},  {10, 0.0, 150000}, {2, 0.5, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quillfen::SDK::Services::BackoffDelay(c.failures, 1000ms, 300000ms, c.unit).count(), c.ms)
            << c.failures << " failures, draw " << c.unit;
}

// Starting an SdkRun clears the analytics variables and no settings file is written, so there are
// no keys. The game keeps running and Transport returns null, which callers must expect.
TEST(AnalyticsTransport, WithoutKeysTheTransportStaysOffWithOneWarning) {
    SdkRun run;
    run.StartWrappers();
    SdkRun::EmitStart(0);
    run.runtime.RunFrames(2);
    EXPECT_EQ(AnalyticsService::Current().Transport(), nullptr);
    EXPECT_EQ(
        run.log.Count(LogLevel::Warning, "nothing is sent to the collector (no game key or secret key)"), 1u);
}

}  // namespace
