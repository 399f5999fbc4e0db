// The preferences store's commits on a file: the level end's progress (two values in one batch, each
// read before it is written, as the progress entries do) and a single durable write. Thread CPU time, so
// time blocked in the disk's sync does not count, but SQLite's and the kernel's work for it does.
#include <benchmark/benchmark.h>

#include <string>

#include "GameBenchSession.h"
#include "engine/services/Prefs.h"

namespace {

// A store holding the keys a played install has: progress, volumes, tutorial steps.
void Fill(Engine::PrefsStore& store) {
    store.BeginBatch();
    for (int i = 0; i < 24; ++i) store.SetInt("Quillfen.Game__Setting" + std::to_string(i), i);
    store.EndBatch();
}

void BM_PrefsLevelEndProgress(benchmark::State& state) {
    GameBench::TempDirectory folder("quillfen-prefs");
    Engine::PrefsStore store(folder.path() / "prefs.sqlite");
    Fill(store);
    int level = 0;
    for (auto _ : state) {
        store.BeginBatch();
        benchmark::DoNotOptimize(store.GetInt("Quillfen.Vessant.Common__LastSuccessfulLevelIndex", -1));
        store.SetInt("Quillfen.Vessant.Common__LastSuccessfulLevelIndex", level);
        benchmark::DoNotOptimize(
            store.GetInt("Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex", -1));
        store.SetInt("Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex", level);
        store.EndBatch();
        ++level;
    }
}

void BM_PrefsSingleWrite(benchmark::State& state) {
    GameBench::TempDirectory folder("quillfen-prefs");
    Engine::PrefsStore store(folder.path() / "prefs.sqlite");
    Fill(store);
    int value = 0;
    for (auto _ : state) store.SetInt("Quillfen.Game__Volume", ++value);
}

}  // namespace

BENCHMARK(BM_PrefsLevelEndProgress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSingleWrite)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
