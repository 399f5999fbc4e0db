// The whole game run headless for the game benchmarks: a runtime over the shipped (or generated) asset
// roots with a fresh data directory, the autopilot playing levels, and per-frame phase times collected.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/FrameTiming.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/databases/PrefabLevelDatabase.h"
#include "framework/levels/loaders/ILevelLoader.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/SuccessMenu.h"

namespace GameBench {

namespace LM = Quillfen::Vessant::Common::LevelManagement;
using Quillfen::Game::Autopilot::AutopilotRoute;

inline constexpr double kFrame60 = 1.0 / 60.0;

// A fresh directory under the system's temporary folder, removed with the object.
class TempDirectory {
public:
    explicit TempDirectory(const std::string& stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
        _path = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Order statistics of a sample (the sample is copied).
inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(position));
    const size_t above = std::min(below + 1, values.size() - 1);
    const double t = position - static_cast<double>(below);
    return values[below] * (1 - t) + values[above] * t;
}
inline double Median(const std::vector<double>& values) {
    return Quantile(values, 0.5);
}
inline double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

template <typename T>
bool Shown() {
    return Engine::Runtime::Current().FindObjectOfType<T>() != nullptr;
}

inline LM::Loaders::ILevelLoader& Loader() {
    return *LM::LevelServiceLocator::Instance()->ActiveLoader();
}

inline std::string LevelName(int index) {
    const auto& levels = LM::Databases::PrefabLevelDatabase::Instance()->Levels();
    if (index < 0 || index >= static_cast<int>(levels.size()) || !levels[index].Prefab()) return "?";
    return levels[index].Prefab()->name();
}

// One runtime of the whole game over `roots`, started up as `quillfen sim` starts it.
class Session {
public:
    explicit Session(std::vector<std::filesystem::path> roots, double frameLength = kFrame60, int seed = 0)
        : _data("quillfen-bench") {
        Engine::Log::SetConsole(false);
        Engine::RuntimeOptions options;
        options.dataDirectory = _data.path();
        options.assetRoots = std::move(roots);
        options.headlessFrameLength = frameLength;
        options.randomSeed = seed;
        _runtime = std::make_unique<Engine::Runtime>(options);
        _runtime->Startup();
    }
    ~Session() {
        _runtime->SetPhaseTiming(nullptr);
        _runtime.reset();
    }
    Engine::Runtime& runtime() { return *_runtime; }
    Quillfen::Game::Autopilot::Autopilot& pilot() { return _pilot; }

    // Runs frames until a level other than `previous` is in play (its route exists, no success menu) and
    // its behaviours have started; returns false when that takes longer than `maxSeconds` of game time.
    bool WaitForLevel(const AutopilotRoute* previous, double maxSeconds = 30) {
        const bool ready = _runtime->RunUntil(
            [&] {
                auto* route = _runtime->FindObjectOfType<AutopilotRoute>();
                return route && route != previous && !Shown<Quillfen::Game::UI::SuccessMenu>();
            },
            maxSeconds);
        if (ready) _runtime->RunFrame();  // the first frame of play runs the new behaviours' Start
        return ready;
    }
    AutopilotRoute* Route() { return _runtime->FindObjectOfType<AutopilotRoute>(); }

    // One frame with the autopilot's input (let go once the level-end menu shows), timed phase by phase.
    Engine::FramePhaseTimes TimedFrame() {
        if (Shown<Quillfen::Game::UI::LevelEndMenu>())
            _pilot.Release();
        else
            _pilot.Step();
        Engine::FramePhaseTimes times;
        _runtime->SetPhaseTiming(&times);
        _runtime->RunFrame();
        _runtime->SetPhaseTiming(nullptr);
        return times;
    }

private:
    TempDirectory _data;
    std::unique_ptr<Engine::Runtime> _runtime;
    Quillfen::Game::Autopilot::Autopilot _pilot;
};

// Per-frame figures of a run of frames, in microseconds.
struct FrameSamples {
    std::vector<double> total, physics, gameplay, routines, tweens, animation, other;
    std::array<double, Engine::kFramePhaseCount> phaseSums{};  // seconds, over all frames
    int fixedSteps = 0;

    void Add(const Engine::FramePhaseTimes& t) {
        using Engine::FramePhase;
        const double all = t.Total();
        const double split = t[FramePhase::Physics] + t.GameplayCallbacks() + t[FramePhase::Routines] +
                             t[FramePhase::Tweens] + t[FramePhase::Animation];
        total.push_back(1e6 * all);
        physics.push_back(1e6 * t[FramePhase::Physics]);
        gameplay.push_back(1e6 * t.GameplayCallbacks());
        routines.push_back(1e6 * t[FramePhase::Routines]);
        tweens.push_back(1e6 * t[FramePhase::Tweens]);
        animation.push_back(1e6 * t[FramePhase::Animation]);
        other.push_back(1e6 * (all - split));
        for (size_t p = 0; p < Engine::kFramePhaseCount; ++p) phaseSums[p] += t.seconds[p];
        fixedSteps += t.fixedSteps;
    }
    // Mean microseconds a frame of one phase.
    double PhaseMean(Engine::FramePhase phase) const {
        return frames() ? 1e6 * phaseSums[static_cast<size_t>(phase)] / static_cast<double>(frames()) : 0;
    }
    size_t frames() const { return total.size(); }
};

// Counter names of the phases, in FramePhase order.
inline constexpr std::array<const char*, Engine::kFramePhaseCount> kPhaseNames = {
    "clock",  "scene_requests", "input",  "start",     "fixed_update", "physics", "triggers",
    "update", "routines",       "tweens", "animation", "late_update",  "render",  "destroy"};

// The frame figures every whole-game benchmark reports, as counters.
inline void SetSampleCounters(benchmark::State& state, const FrameSamples& s) {
    state.counters["median_us"] = Median(s.total);
    state.counters["p95_us"] = Quantile(s.total, 0.95);
    state.counters["p99_us"] = Quantile(s.total, 0.99);
    state.counters["max_us"] = Quantile(s.total, 1);
    state.counters["mean_us"] = Mean(s.total);
    state.counters["physics_median_us"] = Median(s.physics);
    state.counters["gameplay_median_us"] = Median(s.gameplay);
    state.counters["routines_median_us"] = Median(s.routines);
    state.counters["tweens_median_us"] = Median(s.tweens);
    state.counters["animation_median_us"] = Median(s.animation);
    state.counters["physics_mean_us"] = Mean(s.physics);
    state.counters["gameplay_mean_us"] = Mean(s.gameplay);
    state.counters["routines_mean_us"] = Mean(s.routines);
    state.counters["tweens_mean_us"] = Mean(s.tweens);
    state.counters["animation_mean_us"] = Mean(s.animation);
    state.counters["other_mean_us"] = Mean(s.other);
    state.counters["frames"] = static_cast<double>(s.frames());
    state.counters["fixed_steps"] = s.fixedSteps;
}

}  // namespace GameBench
