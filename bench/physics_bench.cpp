// Physics load of a busy level, stepped by the runtime and, in the same run, by bare Bullet: 16 walking
// characters (dynamic capsules whose velocity is set every step, each with a sphere and a box trigger that
// follow it), 1,000 free logs resting on the islands, 200 bridge blocks, 12 islands, and per character per
// step three down rays and one sphere overlap. Reports microseconds and allocations per physics step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <btBulletDynamicsCommon.h>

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

// ---- The level, shared by both versions ----

constexpr float kStep = 0.02f;
constexpr int kIslands = 12, kBlocks = 200, kLogs = 1000, kCharacters = 16;
constexpr float kIslandSize = 24, kIslandSpacing = 40, kCircle = 6, kSpeed = 4;
constexpr float kCapsuleRadius = 0.4f, kCapsuleHeight = 1.8f;
constexpr int kGround = 8, kWood = 9, kCharacter = 10, kDetect = 11;
constexpr int kWarmupSteps = 300;
const btVector3 kLogSize(0.3f, 0.3f, 1.2f), kBlockSize(1.8f, 1.f, 1.8f);

btVector3 IslandCentre(int i) {
    return btVector3((i % 4) * kIslandSpacing, 0, (i / 4) * kIslandSpacing);
}

std::vector<btVector3> BlockPositions() {
    std::vector<btVector3> blocks;
    // Two-lane bridges across the gaps between neighbouring islands, blocks tops level with the islands.
    for (int i = 0; i < kIslands && static_cast<int>(blocks.size()) < kBlocks; ++i)
        for (int direction = 0; direction < 2; ++direction) {
            int next = direction == 0 ? i + 1 : i + 4;
            if ((direction == 0 && i % 4 == 3) || next >= kIslands) continue;
            btVector3 from = IslandCentre(i), axis = direction == 0 ? btVector3(1, 0, 0) : btVector3(0, 0, 1);
            btVector3 side = direction == 0 ? btVector3(0, 0, 1) : btVector3(1, 0, 0);
            for (int k = 0; k < 8; ++k)
                for (int lane = 0; lane < 2; ++lane)
                    if (static_cast<int>(blocks.size()) < kBlocks)
                        blocks.push_back(from + axis * (kIslandSize / 2 + 0.9f + 1.8f * k) +
                                         side * (1.8f * lane) + btVector3(0, -0.5f, 0));
        }
    return blocks;
}

std::vector<btVector3> LogPositions() {
    std::vector<btVector3> logs;
    // 84 to an island on a 3 x 2 grid, lying on the ground.
    for (int i = 0; i < kIslands; ++i)
        for (int j = 0; j < 84 && static_cast<int>(logs.size()) < kLogs; ++j)
            logs.push_back(IslandCentre(i) +
                           btVector3(-10.5f + (j % 8) * 3.f, kLogSize.y() / 2, -10.5f + (j / 8) * 2.f));
    return logs;
}

btVector3 CharacterCentre(int c) {
    return IslandCentre(c % kIslands) + btVector3(c >= kIslands ? 3.f : 0.f, 0, 0);
}
btVector3 CharacterStart(int c) {
    float phase = 0.7f * static_cast<float>(c);
    return CharacterCentre(c) + btVector3(kCircle * std::cos(phase), 0, kCircle * std::sin(phase));
}

// Walking round the character's circle, steering back to its radius.
btVector3 WalkVelocity(const btVector3& feet, const btVector3& centre) {
    btVector3 radial = feet - centre;
    radial.setY(0);
    float distance = radial.length();
    if (distance < 1e-4f) return btVector3(kSpeed, 0, 0);
    radial /= distance;
    btVector3 tangent(-radial.z(), 0, radial.x());
    btVector3 direction = (tangent + radial * ((kCircle - distance) * 0.5f)).normalized();
    return direction * kSpeed;
}

std::array<btVector3, 3> RayOrigins(const btVector3& feet, const btVector3& velocity) {
    btVector3 forward = velocity.normalized(), right(forward.z(), 0, -forward.x());
    btVector3 up(0, 1, 0);
    return {feet + forward * 0.6f + up, feet + right * 0.6f + up, feet + (forward - right) * 0.4f + up};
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
        auto start = std::chrono::steady_clock::now();
        runtime->RunFrame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// ---- The bare Bullet version ----

// Layer groups and masks, plus two rules the runtime has too: two static objects never pair, and a
// character's triggers never pair with its own capsule (user index = character number + 1).
struct BareFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (objectA->getUserIndex() > 0 && objectA->getUserIndex() == objectB->getUserIndex()) return false;
        return !(objectA->isStaticOrKinematicObject() && objectB->isStaticOrKinematicObject());
    }
};

struct BareLevel {
    BareFilter filter;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btMotionState>> motions;
    struct Character {
        btRigidBody* body;
        btCollisionObject* range;
        btCollisionObject* pickup;
        btVector3 centre;
    };
    std::vector<Character> characters;
    btSphereShape querySphere{3.f};
    btCollisionObject query;
    std::vector<const btCollisionObject*> found;

    static int Bit(int layer) { return 1 << layer; }

    btCollisionShape* Keep(btCollisionShape* shape) {
        shapes.emplace_back(shape);
        return shape;
    }
    btCollisionObject* AddStatic(btCollisionShape* shape, const btTransform& pose, int layer, bool trigger,
                                 int user = 0) {
        auto object = std::make_unique<btCollisionObject>();
        object->setUserIndex(user);
        object->setCollisionShape(shape);
        object->setWorldTransform(pose);
        // Triggers follow their character each step: kinematic, never asleep, without contact response.
        object->setCollisionFlags(trigger ? btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE
                                          : btCollisionObject::CF_STATIC_OBJECT);
        int mask =
            layer == kDetect ? ~(Bit(kGround) | Bit(kDetect)) : (layer == kGround ? ~Bit(kDetect) : -1);
        world.addCollisionObject(object.get(), Bit(layer), mask);
        object->forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        objects.push_back(std::move(object));
        return objects.back().get();
    }
    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& pose, int layer, int user = 0) {
        btVector3 inertia;
        shape->calculateLocalInertia(1.f, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(1.f, motions.back().get(), shape, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(user);
        body->setSleepingThresholds(0.2f, 0.25f);
        world.addRigidBody(body.get(), Bit(layer),
                           layer == kWood || layer == kCharacter ? -1 : ~Bit(kDetect));
        objects.push_back(std::move(body));
        return static_cast<btRigidBody*>(objects.back().get());
    }

    BareLevel() {
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        btCollisionShape* island = Keep(new btBoxShape(btVector3(kIslandSize / 2, 1, kIslandSize / 2)));
        for (int i = 0; i < kIslands; ++i)
            AddStatic(island, btTransform(btQuaternion::getIdentity(), IslandCentre(i) + btVector3(0, -1, 0)),
                      kGround, false);
        btCollisionShape* block = Keep(new btBoxShape(kBlockSize / 2));
        for (const btVector3& p : BlockPositions())
            AddStatic(block, btTransform(btQuaternion::getIdentity(), p), kGround, false);
        btCollisionShape* log = Keep(new btBoxShape(kLogSize / 2));
        for (const btVector3& p : LogPositions())
            AddBody(log, btTransform(btQuaternion::getIdentity(), p), kWood);
        btCollisionShape* capsule =
            Keep(new btCapsuleShape(kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius));
        btCollisionShape* sphere = Keep(new btSphereShape(1.5f));
        btCollisionShape* box = Keep(new btBoxShape(btVector3(0.6f, 0.5f, 0.6f)));
        for (int c = 0; c < kCharacters; ++c) {
            btVector3 feet = CharacterStart(c);
            btRigidBody* body = AddBody(
                capsule, btTransform(btQuaternion::getIdentity(), feet + btVector3(0, kCapsuleHeight / 2, 0)),
                kCharacter, c + 1);
            body->setAngularFactor(btVector3(0, 0, 0));
            btCollisionObject* range =
                AddStatic(sphere, btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 1, 0)),
                          kDetect, true, c + 1);
            btCollisionObject* pickup =
                AddStatic(box, btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 0.5f, 0)),
                          kDetect, true, c + 1);
            characters.push_back({body, range, pickup, CharacterCentre(c)});
        }
        query.setCollisionShape(&querySphere);
        found.reserve(64);
        for (int i = 0; i < kWarmupSteps; ++i) Step();
    }

    struct Collect final : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*>* out;
        explicit Collect(std::vector<const btCollisionObject*>* o) : out(o) {}
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* other, int, int) override {
            if (point.getDistance() <= 0) out->push_back(other->getCollisionObject());
            return 0;
        }
    };

    int Step() {
        int hits = 0;
        for (Character& c : characters) {
            btVector3 feet = c.body->getWorldTransform().getOrigin() - btVector3(0, kCapsuleHeight / 2, 0);
            btVector3 velocity = WalkVelocity(feet, c.centre);
            c.body->setLinearVelocity(velocity);
            c.body->activate(true);
            for (const btVector3& origin : RayOrigins(feet, velocity)) {
                btCollisionWorld::ClosestRayResultCallback ray(origin, origin - btVector3(0, 3, 0));
                ray.m_collisionFilterMask = Bit(kGround);
                world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
                hits += ray.hasHit();
            }
            query.setWorldTransform(btTransform(btQuaternion::getIdentity(), feet));
            Collect collect(&found);
            collect.m_collisionFilterMask = Bit(kWood);
            found.clear();
            world.contactTest(&query, collect);
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            hits += static_cast<int>(found.size());
        }
        world.stepSimulation(kStep, 0, kStep);
        for (Character& c : characters) {
            btVector3 feet = c.body->getWorldTransform().getOrigin() - btVector3(0, kCapsuleHeight / 2, 0);
            c.range->setWorldTransform(btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 1, 0)));
            c.pickup->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 0.5f, 0)));
        }
        return hits;
    }

    size_t Sleeping() const {
        size_t sleeping = 0;
        for (const auto& o : objects)
            if (btRigidBody::upcast(o.get()) && o->getActivationState() == ISLAND_SLEEPING) ++sleeping;
        return sleeping;
    }

    ~BareLevel() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
};

BareLevel& Bare() {
    static std::unique_ptr<BareLevel> level = std::make_unique<BareLevel>();
    return *level;
}

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    BareLevel* level = &Bare();
    size_t news = 0, bulletAllocs = 0, steps = 0;
    double seconds = 0;
    long long hits = 0;
    for (auto _ : state) {
        g_newCalls = g_bulletAllocs = 0;
        g_counting = true;
        auto start = std::chrono::steady_clock::now();
        hits += level->Step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// Both versions step by step in turn, so a busy machine slows both alike; the ratio comes from this one.
void BM_PhysicsStep_Interleaved(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::Runtime* runtime = &RuntimeLevel();
    BareLevel* level = &Bare();
    double runtimeSeconds = 0, bareSeconds = 0;
    size_t steps = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        runtime->RunFrame();
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(level->Step());
        auto end = std::chrono::steady_clock::now();
        runtimeSeconds += std::chrono::duration<double>(middle - start).count();
        bareSeconds += std::chrono::duration<double>(end - middle).count();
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
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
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
