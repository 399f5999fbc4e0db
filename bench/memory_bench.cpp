// Peak memory of `quillfen sim --levels N` (the built program, started as a child with a fresh data
// directory): the child's maximum resident set size as wait4 reports it, and its exit status.
// Write the figures as JSON with --benchmark_out=<file> --benchmark_out_format=json.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "GameBenchSession.h"

namespace {

void BM_SimPeakMemory(benchmark::State& state) {
    const std::string levels = std::to_string(state.range(0));
    GameBench::TempDirectory data("quillfen-memory");
    const std::string dataDir = data.path().string();
    rusage usage{};
    int status = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(QUILLFEN_EXECUTABLE, "quillfen", "--data-dir", dataDir.c_str(), "sim", "--levels",
                  levels.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child < 0 || wait4(child, &status, 0, &usage) != child) {
            state.SkipWithError("cannot run the program");
            return;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    state.counters["exit_status"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    state.counters["child_cpu_s"] =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    state.counters["wall_s"] = seconds;
}

}  // namespace

BENCHMARK(BM_SimPeakMemory)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
