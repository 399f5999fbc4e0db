// The stress level (the largest shipped level filled up to a number of rivals and free logs, built from
// the shipped templates) played by the whole game at 60 frames a second with the autopilot: the frame cost
// split by phase, against bare Bullet doing the same physics work in the same run (the runtime's bodies,
// shapes, sleep states and pairing rules taken over each frame, the frame's queries replayed, the same
// steps), for 16 rivals and 250 to 10,000 free logs with the slope, and for 128 rivals. The measured window
// starts once the logs have come to rest and asleep and stops before the level end; the level end itself
// (the player put into its volume) is timed after it. Thread CPU time throughout.
// Write the figures as JSON with --benchmark_out=<file> --benchmark_out_format=json.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "BulletMirror.h"
#include "GameBenchSession.h"
#include "StressLevel.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/World.h"
#include "game/characters/PlayerCharacter.h"
#include "game/levelend/LevelEndCollider.h"
#include "game/stack/WoodenLog.h"
#include "game/ui/SuccessMenu.h"

namespace {

using namespace GameBench;

const std::filesystem::path kAssets = QUILLFEN_SOURCE_ASSETS;
constexpr int kSlopeRivals = 16;       // the runs the slope over the number of logs is taken from
constexpr int kMinSettleFrames = 120;  // logs come to rest and fall asleep ...
constexpr int kMaxSettleFrames = 1200;
constexpr int kStillFrames = 60;        // ... and the number asleep has not changed for this long
constexpr int kMeasuredFrames = 600;    // ten seconds of play
constexpr double kLevelEndSeconds = 6;  // the level end to the success menu (its screen holds 3 s)

struct StressFigures {
    double runtimeMedianUs = 0;
    double runtimeMeanUs = 0;
};
std::map<int, StressFigures> g_byLogs;

int FreeLogs(Engine::Runtime& runtime) {
    int free = 0;
    for (auto* log : runtime.FindObjectsOfType<Quillfen::Game::WoodenLog>())
        if (!log->_isCollected) ++free;
    return free;
}

struct LevelEndFigures {
    double maxUs = 0;  // the longest frame from the player's entry to the success menu
    Engine::FramePhaseTimes longest;
    bool success = false;
};

// Puts the player into the level-end volume and times every frame up to the success menu.
LevelEndFigures TimeLevelEnd(Session& session, const std::function<bool()>& levelEnded) {
    Engine::Runtime& runtime = session.runtime();
    LevelEndFigures figures;
    auto* player = runtime.FindObjectOfType<Quillfen::Game::PlayerCharacter>();
    auto* levelEnd = runtime.FindObjectOfType<Quillfen::Game::LevelEndCollider>();
    if (!player || !levelEnd) return figures;
    if (!levelEnded()) player->transform().SetPosition(levelEnd->transform().position());
    const double start = runtime.clock().gameTime;
    while (!figures.success && runtime.clock().gameTime - start < kLevelEndSeconds) {
        const Engine::FramePhaseTimes frame = session.TimedFrame();
        if (1e6 * frame.Total() > figures.maxUs) figures.maxUs = 1e6 * frame.Total(), figures.longest = frame;
        figures.success = Shown<Quillfen::Game::UI::SuccessMenu>();
    }
    return figures;
}

void BM_Stress(benchmark::State& state) {
    const int rivals = static_cast<int>(state.range(0));
    const int logs = static_cast<int>(state.range(1));
    TempDirectory root("quillfen-stress");
    const StressLevelFacts facts = WriteStressLevel(kAssets, root.path(), rivals, logs);
    Session session({root.path(), kAssets});
    Engine::Runtime& runtime = session.runtime();
    if (!session.WaitForLevel(nullptr)) {
        state.SkipWithError("the stress level did not come into play");
        return;
    }
    auto& physics = runtime.Get<Engine::PhysicsWorld>();
    // The player waits (the rivals play on) until the logs are asleep and the number asleep holds.
    int settleFrames = 0;
    session.pilot().Release();
    for (size_t asleep = 0, still = 0; settleFrames < kMaxSettleFrames; ++settleFrames) {
        runtime.RunFrame();
        const size_t now = physics.Stats().sleepingBodies;
        still = now == asleep ? still + 1 : 0;
        asleep = now;
        if (settleFrames >= kMinSettleFrames && asleep > 0 && still >= kStillFrames) break;
    }
    const int freeAtStart = FreeLogs(runtime);
    const size_t sleepingAtStart = physics.Stats().sleepingBodies;
    // The player's entry switches the level-end volume off: the window stops before that frame.
    auto* levelEnd = runtime.FindObjectOfType<Quillfen::Game::LevelEndCollider>();
    Engine::Ref<Engine::Collider> levelEndVolume =
        levelEnd ? levelEnd->GetComponent<Engine::Collider>() : nullptr;
    auto levelEnded = [&] { return !levelEndVolume || !levelEndVolume->enabled(); };

    FrameSamples samples;
    std::vector<double> bare, bareQueries, bareSteps, ratios, bareContact, contactRatios;
    std::vector<Engine::PhysicsQueryRecord> queries;
    queries.reserve(1024);
    BulletMirror mirror;
    double queryCount = 0;
    long long checksum = 0;
    bool endedInWindow = false;
    const float dt = runtime.clock().fixedDeltaTime;
    for (auto _ : state) {
        for (int frame = 0; frame < kMeasuredFrames && !endedInWindow; ++frame) {
            // The bare world starts each frame from the runtime's state at the start of that frame.
            mirror.Follow(physics.world().bullet());
            queries.clear();
            Engine::Physics::SetQueryLog(&queries);
            const Engine::FramePhaseTimes times = session.TimedFrame();
            Engine::Physics::SetQueryLog(nullptr);
            if ((endedInWindow = levelEnded())) break;
            BulletMirror::FrameTimes bareTimes;
            checksum += mirror.Frame(queries, times.fixedSteps, dt, bareTimes);
            samples.Add(times);
            bare.push_back(1e6 * (bareTimes.queries + bareTimes.steps));
            bareContact.push_back(1e6 * (bareTimes.contactQueries + bareTimes.steps));
            bareQueries.push_back(1e6 * bareTimes.queries);
            bareSteps.push_back(1e6 * bareTimes.steps);
            if (times.fixedSteps > 0) {
                ratios.push_back(samples.total.back() / bare.back());
                contactRatios.push_back(samples.total.back() / bareContact.back());
            }
            queryCount += static_cast<double>(queries.size());
        }
        state.SetIterationTime(1e-6 * Median(samples.total));
    }
    benchmark::DoNotOptimize(checksum);
    const Engine::PhysicsStats stats = physics.Stats();
    state.SetLabel(facts.base + " with " + std::to_string(facts.rivals) + " rivals on " +
                   std::to_string(facts.islands) + " islands");
    SetSampleCounters(state, samples);
    // Every phase on its own: the gameplay callbacks are start, fixed_update, triggers, update, late_update.
    for (size_t p = 0; p < Engine::kFramePhaseCount; ++p)
        state.counters[std::string("phase_") + kPhaseNames[p] + "_mean_us"] =
            samples.PhaseMean(static_cast<Engine::FramePhase>(p));
    state.counters["bare_median_us"] = Median(bare);
    state.counters["bare_mean_us"] = Mean(bare);
    state.counters["bare_query_mean_us"] = Mean(bareQueries);
    state.counters["bare_step_mean_us"] = Mean(bareSteps);
    state.counters["ratio_of_means"] = Mean(samples.total) / Mean(bare);
    state.counters["ratio_median"] = Median(ratios);  // frames with a fixed step
    state.counters["bare_contacttest_median_us"] = Median(bareContact);
    state.counters["ratio_contacttest_median"] = Median(contactRatios);
    state.counters["query_answer_differences"] = mirror.answerDifferences();
    state.counters["settle_frames"] = settleFrames;
    state.counters["sleeping_bodies_start"] = static_cast<double>(sleepingAtStart);
    state.counters["level_ended_in_window"] = endedInWindow;
    state.counters["queries_per_frame"] = queryCount / static_cast<double>(samples.frames());
    state.counters["free_logs_start"] = freeAtStart;
    state.counters["free_logs_end"] = FreeLogs(runtime);
    state.counters["bodies"] = static_cast<double>(stats.bodies);
    state.counters["sleeping_bodies"] = static_cast<double>(stats.sleepingBodies);
    state.counters["bare_sleeping_bodies"] = static_cast<double>(mirror.SleepingBodies());
    state.counters["trigger_pairs"] = static_cast<double>(stats.triggerPairs);
    const LevelEndFigures end = TimeLevelEnd(session, levelEnded);
    state.counters["level_end_max_us"] = end.maxUs;
    state.counters["level_end_hitch_us"] = end.maxUs - Median(samples.total);
    state.counters["level_end_reached_success"] = end.success;
    // Where the longest level-end frame went, phase by phase.
    for (size_t p = 0; p < Engine::kFramePhaseCount; ++p)
        state.counters[std::string("level_end_") + kPhaseNames[p] + "_us"] = 1e6 * end.longest.seconds[p];
    if (rivals == kSlopeRivals) g_byLogs[logs] = {Median(samples.total), Mean(samples.total)};
}

// The frame cost against the number of free logs (16 rivals): least-squares slope, the slope of each
// doubling, and the exponent of cost growth between the fewest and the most logs (1 is linear).
void BM_StressSlope(benchmark::State& state) {
    if (g_byLogs.size() < 2) {
        state.SkipWithError("needs the BM_Stress runs first");
        return;
    }
    for (auto _ : state) {
    }
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [logs, figures] : g_byLogs) {
        const double x = logs, y = figures.runtimeMeanUs;
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    state.counters["slope_us_per_100_logs"] = 100 * slope;
    state.counters["intercept_us"] = (sy - slope * sx) / n;
    for (auto it = g_byLogs.begin(), next = std::next(it); next != g_byLogs.end(); ++it, ++next)
        state.counters["slope_" + std::to_string(it->first) + "_to_" + std::to_string(next->first)] =
            100 * (next->second.runtimeMeanUs - it->second.runtimeMeanUs) / (next->first - it->first);
    const auto& fewest = *g_byLogs.begin();
    const auto& most = *g_byLogs.rbegin();
    state.counters["growth_exponent"] = std::log(most.second.runtimeMeanUs / fewest.second.runtimeMeanUs) /
                                        std::log(static_cast<double>(most.first) / fewest.first);
}

}  // namespace

BENCHMARK(BM_Stress)
    ->ArgNames({"rivals", "logs"})
    ->Args({16, 250})
    ->Args({16, 500})
    ->Args({16, 1000})
    ->Args({16, 2000})
    ->Args({16, 10000})
    ->Args({128, 2000})
    ->Args({128, 10000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StressSlope)->Iterations(1);

BENCHMARK_MAIN();
