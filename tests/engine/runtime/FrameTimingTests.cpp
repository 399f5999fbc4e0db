// Per-phase frame timing: CPU time spent in a callback lands in that callback's phase (trigger callbacks
// apart from the physics step around them), fixed steps are counted, and a detached record is left alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/FrameTiming.h"
#include "engine/runtime/Runtime.h"
#include "support/HeadlessRuntime.h"

namespace {

using Engine::FramePhase;

constexpr double kBurn = 0.003;  // seconds of CPU time a busy callback spends

void Burn() {
    const double end = Engine::ThreadCpuSeconds() + kBurn;
    while (Engine::ThreadCpuSeconds() < end) {
    }
}

// Spends kBurn in the callback it is told to; a routine started in Start burns when it resumes.
struct Busy : Engine::Behaviour {
    std::string in;
    void Start() override {
        if (in == "Start") Burn();
        if (in == "Routine") StartRoutine(Resume());
    }
    void FixedUpdate() override {
        if (in == "FixedUpdate") Burn();
    }
    void Update() override {
        if (in == "Update") Burn();
    }
    void LateUpdate() override {
        if (in == "LateUpdate") Burn();
    }
    void OnDestroy() override {
        if (in == "OnDestroy") Burn();
    }
    void OnTriggerStay(Engine::Collider&) override {
        if (in == "OnTriggerStay") Burn();
    }
    Engine::Routine Resume() {
        co_await Engine::NextFrame();
        Burn();
    }
};

struct PhaseCase {
    const char* callback;
    FramePhase phase;
    int frame;  // the frame (1-based) whose record shows the busy callback
};

class BusyCallback : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(BusyCallback, IsChargedToItsPhaseOnly) {
    Engine::RuntimeOptions options = Testing::BareOptions();
    options.headlessFrameLength = 0.02;  // one fixed step a frame
    Engine::Runtime runtime(options);
    runtime.Startup();
    // A trigger zone with a body resting inside it, so that every step reports a stay.
    auto& zone = Engine::GameObject::Create("zone");
    zone.AddComponent<Engine::BoxCollider>().SetIsTrigger(true);
    auto& busy = zone.AddComponent<Busy>();
    busy.in = GetParam().callback;
    auto& body = Engine::GameObject::Create("body");
    body.AddComponent<Engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    body.AddComponent<Engine::Rigidbody>().SetUseGravity(false);

    Engine::FramePhaseTimes record;
    runtime.SetPhaseTiming(&record);
    for (int frame = 1; frame <= GetParam().frame; ++frame) {
        if (frame == GetParam().frame && busy.in == "OnDestroy") Engine::Destroy(zone);
        runtime.RunFrame();
    }
    runtime.SetPhaseTiming(nullptr);

    EXPECT_GE(record[GetParam().phase], kBurn);
    for (size_t p = 0; p < Engine::kFramePhaseCount; ++p) {
        if (static_cast<FramePhase>(p) == GetParam().phase) continue;
        EXPECT_LT(record.seconds[p], kBurn) << "phase " << p;
    }
    EXPECT_EQ(record.fixedSteps, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameTiming, BusyCallback,
                         ::testing::Values(PhaseCase{"Start", FramePhase::Start, 1},
                                           PhaseCase{"FixedUpdate", FramePhase::FixedUpdate, 2},
                                           PhaseCase{"OnTriggerStay", FramePhase::Triggers, 3},
                                           PhaseCase{"Update", FramePhase::Update, 2},
                                           PhaseCase{"Routine", FramePhase::Routines, 2},
                                           PhaseCase{"LateUpdate", FramePhase::LateUpdate, 2},
                                           PhaseCase{"OnDestroy", FramePhase::Destroy, 2}),
                         [](const auto& info) { return std::string(info.param.callback); });

TEST(FrameTiming, CountsTheFixedStepsOfEachFrameAndLeavesADetachedRecordAlone) {
    Testing::HeadlessRuntime headless;  // 60 frames a second over 50 fixed steps a second
    Engine::Runtime& runtime = headless.runtime;
    Engine::FramePhaseTimes record;
    runtime.SetPhaseTiming(&record);
    int steps = 0, framesWithoutStep = 0;
    for (int frame = 0; frame < 60; ++frame) {
        runtime.RunFrame();
        steps += record.fixedSteps;
        framesWithoutStep += record.fixedSteps == 0;
        EXPECT_LE(record.fixedSteps, 1);
    }
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(framesWithoutStep, 10);

    runtime.SetPhaseTiming(nullptr);
    record.seconds.fill(-1);
    record.fixedSteps = -1;
    runtime.RunFrames(3);
    for (double s : record.seconds) EXPECT_EQ(s, -1);
    EXPECT_EQ(record.fixedSteps, -1);
}

}  // namespace
