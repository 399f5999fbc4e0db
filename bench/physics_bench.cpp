// Physics load of a busy level, stepped by the runtime and, in the same run, by bare Bullet: 16 walking
// characters (dynamic capsules whose velocity is set every step, each with a sphere and a box trigger that
// follow it), 1,000 free logs resting on the islands, 200 bridge blocks, 12 islands, and per character per
// step three down rays and one sphere overlap. Reports microseconds of thread CPU time and allocations per
// step. The bare version answers the overlaps by AABB walk and shape test, as the runtime does; its
// contactTest figure stands beside it for the record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "PhysicsBenchLevel.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

// ---- Allocation counting (this program only) ----

namespace {
bool g_counting = false;
size_t g_newCalls = 0;
size_t g_bulletAllocs = 0;
void* CountingBulletAlloc(size_t size) {
    if (g_counting) ++g_bulletAllocs;
    return std::malloc(size);
}
void CountingBulletFree(void* memory) {
    std::free(memory);
}
}  // namespace

// GCC pairs the built-in operator new with these free calls and warns; here new is malloc by definition.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting) ++g_newCalls;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using namespace PhysicsBench;

// CPU time of this thread: on a machine shared with other work, wall time also counts the waits for a core.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct StepFigures {
    double microseconds = 0;
};
long long g_runtimeHits = 0;  // ray hits and overlap results of the runtime's walkers
StepFigures g_runtime, g_bare;

// ---- The runtime version ----

struct Walker final : Engine::Behaviour {
    Engine::Rigidbody* body = nullptr;
    btVector3 centre;
    std::array<Engine::Collider*, 32> found{};
    void FixedUpdate() override {
        Engine::Vector3 p = transform().position();
        btVector3 velocity = WalkVelocity(btVector3(p.x, p.y, p.z), centre);
        body->SetVelocity({velocity.x(), 0, velocity.z()});
        for (const btVector3& origin : RayOrigins(btVector3(p.x, p.y, p.z), velocity)) {
            Engine::RaycastHit hit;
            g_runtimeHits += Engine::Physics::Raycast({origin.x(), origin.y(), origin.z()}, {0, -1, 0}, hit,
                                                      3.f, 1 << kGround);
        }
        g_runtimeHits += Engine::Physics::OverlapSphereNonAlloc(p, 3.f, found, 1 << kWood);
    }
};

struct TriggerCounter final : Engine::Behaviour {
    size_t calls = 0;
    void OnTriggerEnter(Engine::Collider&) override { ++calls; }
    void OnTriggerStay(Engine::Collider&) override { ++calls; }
    void OnTriggerExit(Engine::Collider&) override { ++calls; }
};

Engine::Vector3 ToVector(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

std::unique_ptr<Engine::Runtime> BuildRuntimeLevel() {
    Engine::RuntimeOptions options;
    options.headlessFrameLength = kStep;  // one fixed step per frame
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    auto runtime = std::make_unique<Engine::Runtime>(options);
    runtime->Startup();
    auto& settings = Engine::ProjectSettings::Current();
    settings.SetLayersCollide(kDetect, kGround, false);
    settings.SetLayersCollide(kDetect, kDetect, false);
    for (int i = 0; i < kIslands; ++i) {
        auto& island = Engine::GameObject::Create("island");
        island.SetLayer(kGround);
        island.transform().SetPosition(ToVector(IslandCentre(i)) + Engine::Vector3(0, -1, 0));
        island.AddComponent<Engine::BoxCollider>().SetSize({kIslandSize, 2, kIslandSize});
    }
    for (const btVector3& position : BlockPositions()) {
        auto& block = Engine::GameObject::Create("block");
        block.SetLayer(kGround);
        block.transform().SetPosition(ToVector(position));
        block.AddComponent<Engine::BoxCollider>().SetSize(ToVector(kBlockSize));
    }
    for (const btVector3& position : LogPositions()) {
        auto& log = Engine::GameObject::Create("log");
        log.SetLayer(kWood);
        log.transform().SetPosition(ToVector(position));
        log.AddComponent<Engine::BoxCollider>().SetSize(ToVector(kLogSize));
        log.AddComponent<Engine::Rigidbody>();
    }
    for (int c = 0; c < kCharacters; ++c) {
        auto& character = Engine::GameObject::Create("character");
        character.SetLayer(kCharacter);
        character.transform().SetPosition(ToVector(CharacterStart(c)));
        auto& capsule = character.AddComponent<Engine::CapsuleCollider>();
        capsule.SetRadius(kCapsuleRadius);
        capsule.SetHeight(kCapsuleHeight);
        capsule.SetCenter({0, kCapsuleHeight / 2, 0});
        auto& body = character.AddComponent<Engine::Rigidbody>();
        body.SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
        auto& walker = character.AddComponent<Walker>();
        walker.body = &body;
        walker.centre = CharacterCentre(c);
        auto& range = Engine::GameObject::Create("range", &character.transform());
        range.SetLayer(kDetect);
        range.transform().SetLocalPosition({0, 1, 0});
        auto& sphere = range.AddComponent<Engine::SphereCollider>();
        sphere.SetRadius(1.5f);
        sphere.SetIsTrigger(true);
        range.AddComponent<TriggerCounter>();
        auto& pickup = Engine::GameObject::Create("pickup", &character.transform());
        pickup.SetLayer(kDetect);
        pickup.transform().SetLocalPosition({0, 0.5f, 0});
        auto& box = pickup.AddComponent<Engine::BoxCollider>();
        box.SetSize({1.2f, 1, 1.2f});
        box.SetIsTrigger(true);
        pickup.AddComponent<TriggerCounter>();
    }
    runtime->RunFrames(kWarmupSteps);
    return runtime;
}

// One level for every benchmark of the program (one runtime at a time).
Engine::Runtime& RuntimeLevel() {
    static std::unique_ptr<Engine::Runtime> runtime = BuildRuntimeLevel();
    return *runtime;
}

void BM_PhysicsStep_Runtime(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::Runtime* runtime = &RuntimeLevel();
    auto& physics = runtime->Get<Engine::PhysicsWorld>();
    size_t news = 0, bulletAllocs = 0, steps = 0;
    double seconds = 0;
    g_runtimeHits = 0;
    for (auto _ : state) {
        g_newCalls = g_bulletAllocs = 0;
        g_counting = true;
        const double start = ThreadSeconds();
        runtime->RunFrame();
        seconds += ThreadSeconds() - start;
        g_counting = false;
        news += g_newCalls;
        bulletAllocs += g_bulletAllocs;
        ++steps;
    }
    Engine::PhysicsStats stats = physics.Stats();
    state.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(steps);
    state.counters["news_per_step"] = static_cast<double>(news) / static_cast<double>(steps);
    state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocs) / static_cast<double>(steps);
    state.counters["sleeping_bodies"] = static_cast<double>(stats.sleepingBodies);
    state.counters["trigger_pairs"] = static_cast<double>(stats.triggerPairs);
    state.counters["query_results_per_step"] =
        static_cast<double>(g_runtimeHits) / static_cast<double>(steps);
    state.counters["broadphase_pairs"] = physics.world().bullet().getPairCache()->getNumOverlappingPairs();
}

BareLevel& Bare() {
    static std::unique_ptr<BareLevel> level = std::make_unique<BareLevel>(BareOverlaps::AabbAndShape);
    return *level;
}
BareLevel& BareByContactTest() {
    static std::unique_ptr<BareLevel> level = std::make_unique<BareLevel>(BareOverlaps::ContactTest);
    return *level;
}

// The bare version, overlaps by AABB walk and shape test (range 0) or by contactTest (range 1).
void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    BareLevel* level = state.range(0) == 0 ? &Bare() : &BareByContactTest();
    size_t news = 0, bulletAllocs = 0, steps = 0;
    double seconds = 0;
    long long hits = 0;
    for (auto _ : state) {
        g_newCalls = g_bulletAllocs = 0;
        g_counting = true;
        const double start = ThreadSeconds();
        hits += level->Step();
        seconds += ThreadSeconds() - start;
        g_counting = false;
        news += g_newCalls;
        bulletAllocs += g_bulletAllocs;
        ++steps;
    }
    state.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(steps);
    state.counters["news_per_step"] = static_cast<double>(news) / static_cast<double>(steps);
    state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocs) / static_cast<double>(steps);
    state.counters["sleeping_bodies"] = static_cast<double>(level->Sleeping());
    state.counters["query_results_per_step"] = static_cast<double>(hits) / static_cast<double>(steps);
    state.counters["broadphase_pairs"] = level->world.getPairCache()->getNumOverlappingPairs();
}

// Both versions step by step in turn, so a busy machine slows both alike; the ratio comes from this one
// (bare overlaps by AABB walk and shape test).
void BM_PhysicsStep_Interleaved(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::Runtime* runtime = &RuntimeLevel();
    BareLevel* level = &Bare();
    double runtimeSeconds = 0, bareSeconds = 0;
    size_t steps = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        runtime->RunFrame();
        const double middle = ThreadSeconds();
        benchmark::DoNotOptimize(level->Step());
        const double end = ThreadSeconds();
        runtimeSeconds += middle - start;
        bareSeconds += end - middle;
        ++steps;
    }
    g_runtime.microseconds = runtimeSeconds * 1e6 / static_cast<double>(steps);
    g_bare.microseconds = bareSeconds * 1e6 / static_cast<double>(steps);
    state.counters["runtime_us_per_step"] = g_runtime.microseconds;
    state.counters["bare_us_per_step"] = g_bare.microseconds;
    state.counters["ratio"] = g_runtime.microseconds / g_bare.microseconds;
}

}  // namespace

BENCHMARK(BM_PhysicsStep_Runtime)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsStep_BareBullet)
    ->ArgName("contactTest")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_PhysicsStep_Interleaved)->Unit(benchmark::kMicrosecond)->MinTime(4.0);

int main(int argc, char** argv) {
    // Before any Bullet object exists, so every Bullet allocation goes through the counter.
    btAlignedAllocSetCustom(CountingBulletAlloc, CountingBulletFree);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_runtime.microseconds > 0 && g_bare.microseconds > 0)
        std::printf("interleaved: runtime %.1f us per step, bare Bullet %.1f us per step, ratio %.2f\n",
                    g_runtime.microseconds, g_bare.microseconds,
                    g_runtime.microseconds / g_bare.microseconds);
    benchmark::Shutdown();
    return 0;
}
