// The whole game headless at 60 frames a second over the shipped assets: start-up time to the first game
// frame, and for each shipped level its load time and, while the autopilot plays it to the success menu,
// the frame cost split by phase. Figures are thread CPU time, so a busy machine does not count the waits
// for a core. Write them as JSON with --benchmark_out=<file> --benchmark_out_format=json.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameBenchSession.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace GameBench;

const std::filesystem::path kAssets = QUILLFEN_SOURCE_ASSETS;
constexpr int kRounds = 3;  // plays of each level
constexpr double kMaxLevelSeconds = 240;

std::unique_ptr<Session> g_session;

Session& SharedSession() {
    if (!g_session) {
        g_session = std::make_unique<Session>(std::vector<std::filesystem::path>{kAssets});
        if (!g_session->WaitForLevel(nullptr))
            throw std::runtime_error("the first level did not come into play");
    }
    return *g_session;
}

// Start-up as the game does it: bootstrap and the first scene (the splash, whose fades run as headless
// frames at full speed), the game scene and the first level, up to the end of its first frame of play.
void BM_StartupToFirstGameFrame(benchmark::State& state) {
    g_session.reset();
    std::vector<double> total, startup, splash, game, wall;
    double splashGameSeconds = 0;
    double splashFrames = 0;
    for (auto _ : state) {
        const double start = Engine::ThreadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        Session session({kAssets});
        Engine::Runtime& runtime = session.runtime();
        const double afterStartup = Engine::ThreadCpuSeconds();
        const double gameTime = runtime.clock().gameTime;
        const auto frames = runtime.clock().frameCount;
        runtime.RunUntil([&] { return runtime.activeScene().name() != "Splash"; }, 30);
        const double afterSplash = Engine::ThreadCpuSeconds();
        splashGameSeconds = runtime.clock().gameTime - gameTime;
        splashFrames = static_cast<double>(runtime.clock().frameCount - frames);
        if (!session.WaitForLevel(nullptr)) {
            state.SkipWithError("the first level did not come into play");
            return;
        }
        const double end = Engine::ThreadCpuSeconds();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count());
        total.push_back(1e3 * (end - start));
        startup.push_back(1e3 * (afterStartup - start));
        splash.push_back(1e3 * (afterSplash - afterStartup));
        game.push_back(1e3 * (end - afterSplash));
        state.SetIterationTime(end - start);
    }
    state.counters["startup_ms"] = Median(total);
    state.counters["startup_max_ms"] = Quantile(total, 1);
    state.counters["runtime_startup_ms"] = Median(startup);
    state.counters["splash_frames_ms"] = Median(splash);
    state.counters["game_scene_and_level_ms"] = Median(game);
    state.counters["wall_ms"] = Median(wall);
    state.counters["splash_game_seconds"] = splashGameSeconds;
    state.counters["splash_frames"] = splashFrames;
}

struct LoadFigures {
    double levelLoadMs = 0;  // the load step, the old level's tear-down, the new behaviours' Start
    double loadStepMs = 0;   // the loader's steps (the new copy built and woken up)
    double teardownMs = 0;   // the old copy's deferred destruction
    double startMs = 0;      // Start of the new copy's behaviours
    double loadFrameMs = 0;  // the whole frame in which the load step ran
    double firstFrameMs = 0;
};

// Asks the loader for the level and runs frames until its first frame of play has run.
LoadFigures TimedLoad(Session& session, int index) {
    using Engine::FramePhase;
    Loader().LoadLevelWithIndex(index);
    LoadFigures figures;
    for (int guard = 0; Loader().IsLoading() && guard < 600; ++guard) {
        Engine::FramePhaseTimes frame = session.TimedFrame();
        if (!Loader().IsLoading()) {
            figures.loadFrameMs = 1e3 * frame.Total();
            figures.loadStepMs = 1e3 * frame[FramePhase::Routines];
            figures.teardownMs = 1e3 * frame[FramePhase::Destroy];
        }
    }
    Engine::FramePhaseTimes first = session.TimedFrame();
    figures.firstFrameMs = 1e3 * first.Total();
    figures.startMs = 1e3 * first[FramePhase::Start];
    figures.levelLoadMs = figures.loadStepMs + figures.teardownMs + figures.startMs;
    return figures;
}

// Plays the level in play to the success menu (or the time limit) with every frame timed; true on success.
bool PlayToSuccess(Session& session, FrameSamples* samples, double* seconds = nullptr) {
    Engine::Runtime& runtime = session.runtime();
    const double start = runtime.clock().gameTime;
    bool success = false;
    while (!success && runtime.clock().gameTime - start < kMaxLevelSeconds) {
        Engine::FramePhaseTimes frame = session.TimedFrame();
        if (samples) samples->Add(frame);
        success = Shown<Quillfen::Game::UI::SuccessMenu>();
    }
    if (seconds) *seconds = runtime.clock().gameTime - start;
    return success;
}

// The session at the success menu of a level, where the game's menus load the next one.
Session& SessionAtSuccess() {
    Session& session = SharedSession();
    if (!Shown<Quillfen::Game::UI::SuccessMenu>()) PlayToSuccess(session, nullptr);
    return session;
}

// One shipped level, loaded from the success menu of the level before (as the menu's buttons load it),
// then played by the autopilot from its start to the success menu, every frame timed.
void BM_Level(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    Session& session = SessionAtSuccess();
    Engine::Runtime& runtime = session.runtime();
    LoadFigures load;
    FrameSamples samples;
    bool success = false;
    double seconds = 0;
    size_t objects = 0;
    Engine::PhysicsStats physics;
    for (auto _ : state) {
        load = TimedLoad(session, index);
        runtime.ForEachLoadedObject([&](Engine::GameObject&) { ++objects; });
        physics = runtime.Get<Engine::PhysicsWorld>().Stats();
        success = PlayToSuccess(session, &samples, &seconds);
        state.SetIterationTime(1e-6 * Median(samples.total));
    }
    state.SetLabel(LevelName(index) + (success ? "" : " (timeout)"));
    SetSampleCounters(state, samples);
    state.counters["level_seconds"] = seconds;
    state.counters["level_load_ms"] = load.levelLoadMs;
    state.counters["load_step_ms"] = load.loadStepMs;
    state.counters["load_teardown_ms"] = load.teardownMs;
    state.counters["load_start_ms"] = load.startMs;
    state.counters["load_frame_ms"] = load.loadFrameMs;
    state.counters["first_frame_ms"] = load.firstFrameMs;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bodies"] = static_cast<double>(physics.bodies);
    state.counters["colliders"] = static_cast<double>(physics.colliders);
}

// Every shipped level loaded in turn without playing it, each `range(0)` times (the first straight after
// the level before, the others reloads of it, as BM_Level loads it): the load figures alone over many
// loads, and a loop a profiler can sample without the play around it.
void BM_LoadEveryLevel(benchmark::State& state) {
    Session& session = SessionAtSuccess();
    const int levels = static_cast<int>(LM::Databases::PrefabLevelDatabase::Instance()->Levels().size());
    const int loadsPerLevel = static_cast<int>(state.range(0));
    std::vector<double> first, reloads, teardowns, loadSteps, starts;
    for (auto _ : state) {
        const double start = Engine::ThreadCpuSeconds();
        for (int index = 0; index < levels; ++index)
            for (int load = 0; load < loadsPerLevel; ++load) {
                const LoadFigures figures = TimedLoad(session, index);
                (load == 0 ? first : reloads).push_back(figures.levelLoadMs);
                teardowns.push_back(figures.teardownMs);
                loadSteps.push_back(figures.loadStepMs);
                starts.push_back(figures.startMs);
            }
        state.SetIterationTime(Engine::ThreadCpuSeconds() - start);
    }
    state.counters["first_load_median_ms"] = Median(first);
    state.counters["first_load_max_ms"] = Quantile(first, 1);
    if (!reloads.empty()) {
        state.counters["reload_median_ms"] = Median(reloads);
        state.counters["reload_max_ms"] = Quantile(reloads, 1);
    }
    state.counters["load_step_median_ms"] = Median(loadSteps);
    state.counters["load_teardown_median_ms"] = Median(teardowns);
    state.counters["load_start_median_ms"] = Median(starts);
}

// The cost of the timing itself: one level played with the phase record attached and detached in turns
// of six frames (a whole cycle of 60 Hz frames over 50 Hz fixed steps).
void BM_PhaseTimingOverhead(benchmark::State& state) {
    Session& session = SessionAtSuccess();
    Engine::Runtime& runtime = session.runtime();
    std::vector<double> timed, plain;
    for (auto _ : state) {
        TimedLoad(session, static_cast<int>(state.range(0)));
        Engine::FramePhaseTimes record;
        for (int i = 0; !Shown<Quillfen::Game::UI::SuccessMenu>() && i < 60 * kMaxLevelSeconds; ++i) {
            if (Shown<Quillfen::Game::UI::LevelEndMenu>())
                session.pilot().Release();
            else
                session.pilot().Step();
            const bool withRecord = (i / 6) % 2 == 0;
            runtime.SetPhaseTiming(withRecord ? &record : nullptr);
            const double start = Engine::ThreadCpuSeconds();
            runtime.RunFrame();
            (withRecord ? timed : plain).push_back(1e6 * (Engine::ThreadCpuSeconds() - start));
            runtime.SetPhaseTiming(nullptr);
        }
        state.SetIterationTime(1e-6 * Median(plain));
    }
    state.SetLabel(LevelName(static_cast<int>(state.range(0))));
    state.counters["timed_mean_us"] = Mean(timed);
    state.counters["plain_mean_us"] = Mean(plain);
    state.counters["timed_median_us"] = Median(timed);
    state.counters["plain_median_us"] = Median(plain);
}

int ShippedLevelCount() {
    std::ifstream file(kAssets / "Configuration" / "PrefabLevelDatabase.json");
    const auto document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded()) return 0;
    return static_cast<int>(document["fields"]["Levels"].size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_StartupToFirstGameFrame", BM_StartupToFirstGameFrame)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const int levels = ShippedLevelCount();
    auto* level = benchmark::RegisterBenchmark("BM_Level", BM_Level);
    level->Iterations(1)->Repetitions(kRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);
    for (int i = 0; i < levels; ++i) level->Arg(i);
    benchmark::RegisterBenchmark("BM_LoadEveryLevel", BM_LoadEveryLevel)
        ->Arg(1)
        ->Arg(3)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // On the last level of the shipped list.
    benchmark::RegisterBenchmark("BM_PhaseTimingOverhead", BM_PhaseTimingOverhead)
        ->Arg(levels - 1)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    g_session.reset();
    benchmark::Shutdown();
    return 0;
}
