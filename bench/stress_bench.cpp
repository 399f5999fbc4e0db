// The stress level (the largest shipped level filled up to 16 rivals and a number of free logs, built from
// the shipped templates) played by the whole game at 60 frames a second with the autopilot: the frame cost
// split by phase, against bare Bullet doing the same physics work in the same run (the runtime's bodies,
// shapes, sleep states and pairing rules taken over each frame, the frame's queries replayed, the same
// steps), and the frame cost for 250 to 2,000 free logs with its slope. Thread CPU time throughout.
// Write the figures as JSON with --benchmark_out=<file> --benchmark_out_format=json.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

#include "BulletMirror.h"
#include "GameBenchSession.h"
#include "StressLevel.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/World.h"
#include "game/stack/WoodenLog.h"

namespace {

using namespace GameBench;

const std::filesystem::path kAssets = QUILLFEN_SOURCE_ASSETS;
constexpr int kRivals = 16;
constexpr int kSettleFrames = 120;    // logs come to rest and fall asleep
constexpr int kMeasuredFrames = 600;  // ten seconds of play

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

void BM_Stress(benchmark::State& state) {
    const int logs = static_cast<int>(state.range(0));
    TempDirectory root("quillfen-stress");
    const StressLevelFacts facts = WriteStressLevel(kAssets, root.path(), kRivals, logs);
    Session session({root.path(), kAssets});
    Engine::Runtime& runtime = session.runtime();
    if (!session.WaitForLevel(nullptr)) {
        state.SkipWithError("the stress level did not come into play");
        return;
    }
    for (int i = 0; i < kSettleFrames; ++i) session.TimedFrame();
    auto& physics = runtime.Get<Engine::PhysicsWorld>();
    const int freeAtStart = FreeLogs(runtime);

    FrameSamples samples;
    std::vector<double> bare, bareQueries, bareSteps, ratios;
    std::vector<Engine::PhysicsQueryRecord> queries;
    queries.reserve(1024);
    BulletMirror mirror;
    double queryCount = 0;
    long long checksum = 0;
    const float dt = runtime.clock().fixedDeltaTime;
    for (auto _ : state) {
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            // The bare world starts each frame from the runtime's state at the start of that frame.
            mirror.Follow(physics.world().bullet());
            queries.clear();
            Engine::Physics::SetQueryLog(&queries);
            const Engine::FramePhaseTimes times = session.TimedFrame();
            Engine::Physics::SetQueryLog(nullptr);
            double querySeconds = 0, stepSeconds = 0;
            checksum += mirror.Frame(queries, times.fixedSteps, dt, querySeconds, stepSeconds);
            samples.Add(times);
            bare.push_back(1e6 * (querySeconds + stepSeconds));
            bareQueries.push_back(1e6 * querySeconds);
            bareSteps.push_back(1e6 * stepSeconds);
            if (times.fixedSteps > 0) ratios.push_back(samples.total.back() / bare.back());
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
    state.counters["queries_per_frame"] = queryCount / static_cast<double>(samples.frames());
    state.counters["free_logs_start"] = freeAtStart;
    state.counters["free_logs_end"] = FreeLogs(runtime);
    state.counters["bodies"] = static_cast<double>(stats.bodies);
    state.counters["sleeping_bodies"] = static_cast<double>(stats.sleepingBodies);
    state.counters["bare_sleeping_bodies"] = static_cast<double>(mirror.SleepingBodies());
    state.counters["trigger_pairs"] = static_cast<double>(stats.triggerPairs);
    g_byLogs[logs] = {Median(samples.total), Mean(samples.total)};
}

// The frame cost against the number of free logs: least-squares slope, the slope of each doubling, and
// the exponent of cost growth between the fewest and the most logs (1 is linear).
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

BENCHMARK(BM_Stress)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_StressSlope)->Iterations(1);

BENCHMARK_MAIN();
