// Cost of advancing 10,000 running tweens by one frame, and the heap allocations made while doing it
// (this program counts every operator new). Times are per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// GCC reads free() in a replaced operator delete as a mismatch with new; here both sides are malloc/free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    return options;
}

enum class Mix { Moves, Kinds };

// `count` objects each with one endless yoyo tween, so every tween stays running.
void MakeTweens(int count, Mix mix, std::vector<float>& values) {
    values.assign(static_cast<size_t>(count), 0.f);
    for (int i = 0; i < count; ++i) {
        auto& t = Engine::GameObject::Create("tweened").transform();
        t.SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        Engine::TweenRef tween;
        const int kind = mix == Mix::Moves ? 0 : i % 6;
        switch (kind) {
            case 0:
                tween = Engine::Tweens::Move(t, t.position() + Engine::Vector3(0, 2, 0), 1.5f);
                break;
            case 1:
                tween = Engine::Tweens::Rotate(t, {0, 180, 0}, 2);
                break;
            case 2:
                tween = Engine::Tweens::ScaleUniform(t, 2, 1);
                break;
            case 3:
                tween = Engine::Tweens::Jump(t, t.position() + Engine::Vector3(1, 0, 0), 1, 2, 1);
                break;
            case 4:
                tween = Engine::Tweens::PunchScale(t, Engine::Vector3(0.5f), 1);
                break;
            default: {
                float* value = &values[static_cast<size_t>(i)];
                tween =
                    Engine::Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 10, 1);
            }
        }
        tween.SetLoops(-1, Engine::LoopType::Yoyo).SetEase(Engine::Ease::InOutSine);
    }
}

void AdvanceTweens(benchmark::State& state, Mix mix) {
    Engine::Log::SetConsole(false);
    Engine::Runtime runtime(Options());
    runtime.Startup();
    std::vector<float> values;
    const int count = static_cast<int>(state.range(0));
    MakeTweens(count, mix, values);
    auto& manager = runtime.Get<Engine::TweenManager>();
    manager.Advance(1.f / 60,
                    1.f / 60);  // start-up of every tween (start values, shake points) out of the way
    long long frames = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        manager.Advance(1.f / 60, 1.f / 60);
        ++frames;
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["tweens"] = static_cast<double>(manager.ActiveCount());
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    benchmark::DoNotOptimize(values.data());
}

void BM_Advance10000Moves(benchmark::State& state) {
    AdvanceTweens(state, Mix::Moves);
}
void BM_Advance10000MixedKinds(benchmark::State& state) {
    AdvanceTweens(state, Mix::Kinds);
}

// The whole headless frame with the same tweens, for scale against the rest of the runtime.
void BM_FrameWith10000Moves(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::Runtime runtime(Options());
    runtime.Startup();
    std::vector<float> values;
    MakeTweens(static_cast<int>(state.range(0)), Mix::Moves, values);
    runtime.RunFrames(2);
    for (auto _ : state) runtime.RunFrame();
}

}  // namespace

BENCHMARK(BM_Advance10000Moves)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Advance10000MixedKinds)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith10000Moves)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
