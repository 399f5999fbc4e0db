// Cost of unloading a scene with very many root objects, each with one behaviour: the time is per unload
// (all OnDisable, OnDestroy and freeing), so a linear tear-down shows ten times the figure at ten times the
// roots.
#include <benchmark/benchmark.h>

#include "BareRuntime.h"

namespace {

using Bench::Idle;

void BM_UnloadSceneWithRoots(benchmark::State& state) {
    Engine::Runtime runtime(Bench::BareRuntimeOptions());
    runtime.Startup();
    const int roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const Engine::Scene scene = runtime.CreateScene("Many");
        runtime.SetActiveScene(scene);
        for (int i = 0; i < roots; ++i) Engine::GameObject::Create("root").AddComponent<Idle>();
        state.ResumeTiming();
        runtime.UnloadScene(scene);
    }
    state.counters["per_root"] =
        benchmark::Counter(static_cast<double>(roots),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    runtime.Shutdown();
}

}  // namespace

BENCHMARK(BM_UnloadSceneWithRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
