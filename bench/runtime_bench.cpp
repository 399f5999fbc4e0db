// Frame cost of the bare runtime: 10,000 behaviours with an empty Update plus 1,000 waiting routines.
// The reported time is per frame.
#include <benchmark/benchmark.h>

#include "BareRuntime.h"

namespace {

using Bench::Idle;

Engine::Routine WaitForever(const bool& stop) {
    while (!stop) co_await Engine::WaitSeconds(1000.f);
}

void BM_FrameWithBehavioursAndRoutines(benchmark::State& state) {
    Engine::Runtime runtime(Bench::BareRuntimeOptions());
    runtime.Startup();
    bool stop = false;
    const int behaviours = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    for (int i = 0; i < behaviours; ++i) {
        auto& go = Engine::GameObject::Create("idle");
        auto& idle = go.AddComponent<Idle>();
        if (i < routines) idle.StartRoutine(WaitForever(stop));
    }
    runtime.RunFrames(2);  // Start() out of the way
    for (auto _ : state) runtime.RunFrame();
    stop = true;
}

}  // namespace

BENCHMARK(BM_FrameWithBehavioursAndRoutines)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
