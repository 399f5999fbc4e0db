// Event-bus emit cost: one emit to 10 listeners with bus logging off, beside a plain loop over 10
// std::function calls doing the same work, and the heap allocations each makes (counted by a replaced
// global operator new). A third case times both interleaved in one loop and reports their ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/events/EventBus.h"
#include "framework/events/EventBusConfigModule.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// The replaced operators pair malloc with free; GCC cannot see that through the inlined calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Quillfen::Vessant::Common::EventBus::EventBus;
using Quillfen::Vessant::Common::EventBus::EventBusConfigModule;
using Quillfen::Vessant::Common::EventBus::EventListener;

struct BenchEvent {
    int value = 0;
    float amount = 0;
};

constexpr int kListeners = 10;

// A headless runtime with the bus's module registered and its logging off, and 10 listeners on the bus.
struct Fixture {
    Engine::Runtime runtime{[] {
        Engine::RuntimeOptions options;
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        return options;
    }()};
    EventBusConfigModule config;
    long long sums[kListeners] = {};
    std::vector<std::function<void(const Engine::Object*, BenchEvent)>> plain;

    Fixture() {
        Engine::Log::SetConsole(false);
        runtime.Startup();
        config.SetLogEmit(false);
        config.Bootstrap();
        for (int i = 0; i < kListeners; ++i) {
            long long* sum = &sums[i];
            auto work = [sum](const Engine::Object*, BenchEvent e) { *sum += e.value; };
            EventBus<BenchEvent>::AddListener(EventListener<BenchEvent>(sum, work));
            plain.emplace_back(work);
        }
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_EventBusEmit10Listeners(benchmark::State& state) {
    Fixture& f = Shared();
    BenchEvent e{1, 0.5f};
    const long long before = g_allocations.load();
    for (auto _ : state) {
        EventBus<BenchEvent>::Emit(&f.config, e);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_emit"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(f.sums);
}
BENCHMARK(BM_EventBusEmit10Listeners);

void BM_PlainLoop10StdFunctions(benchmark::State& state) {
    Fixture& f = Shared();
    BenchEvent e{1, 0.5f};
    const Engine::Object* sender = &f.config;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        for (const auto& call : f.plain) call(sender, e);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_loop"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(f.sums);
}
BENCHMARK(BM_PlainLoop10StdFunctions);

// Both in one loop, in alternating batches, so that clock and cache conditions are shared.
void BM_EmitOverPlainRatio(benchmark::State& state) {
    Fixture& f = Shared();
    BenchEvent e{1, 0.5f};
    const Engine::Object* sender = &f.config;
    constexpr int kBatch = 1000;
    using Clock = std::chrono::steady_clock;
    Clock::duration emitTime{}, plainTime{};
    long long batches = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            EventBus<BenchEvent>::Emit(sender, e);
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            for (const auto& call : f.plain) call(sender, e);
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        emitTime += t1 - t0;
        plainTime += t2 - t1;
        ++batches;
    }
    const double calls = static_cast<double>(batches) * kBatch;
    const double emitNs = std::chrono::duration<double, std::nano>(emitTime).count() / calls;
    const double plainNs = std::chrono::duration<double, std::nano>(plainTime).count() / calls;
    state.counters["emit_ns"] = emitNs;
    state.counters["plain_ns"] = plainNs;
    state.counters["ratio"] = emitNs / plainNs;
    benchmark::DoNotOptimize(f.sums);
}
BENCHMARK(BM_EmitOverPlainRatio);

}  // namespace

BENCHMARK_MAIN();
