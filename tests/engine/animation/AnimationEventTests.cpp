// Animation events: the frame each fires on, once per pass (on loops and under large steps), the
// receivers on the animator's object, and events that destroy their object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimatorFixture.h"
#include "engine/data/MethodRegistry.h"
#include "engine/services/Log.h"

namespace {

using Engine::AnimationEvent;
using Testing::State;

std::vector<std::string> g_trace;

void Note(const std::string& what) {
    g_trace.push_back(what + "@" + std::to_string(Engine::Time::frameCount()));
}

struct Swordsman : Engine::Behaviour {
    void DamageAnimationEvent() { Note("damage"); }
    void Footstep() { Note("step"); }
    void Vanish() {
        Note("vanish");
        Engine::Destroy(gameObject());
    }
};
struct Shield : Engine::Behaviour {
    void DamageAnimationEvent() { Note("shield"); }
};
struct Bystander : Engine::Behaviour {};

ENGINE_REGISTER_METHOD(Swordsman, DamageAnimationEvent);
ENGINE_REGISTER_METHOD(Swordsman, Footstep);
ENGINE_REGISTER_METHOD(Swordsman, Vanish);
ENGINE_REGISTER_METHOD(Shield, DamageAnimationEvent);

struct AnimationEvents : Testing::AnimatorTest {
    AnimationEvents() { g_trace.clear(); }
    // One state with the given events; the animator's object gets a Swordsman.
    Engine::Animator& With(float length, bool loop, std::vector<AnimationEvent> events) {
        auto state = State("Act", length, loop);
        state.events = std::move(events);
        controller.states = {state};
        auto& a = Spawn();
        object->AddComponent<Swordsman>();
        return a;
    }
};

TEST_F(AnimationEvents, AnEventFiresOnceOnTheFrameItsTimeIsReached) {
    With(1, false, {{0.25f, "DamageAnimationEvent"}});
    runtime.RunFrames(4);  // entered at frame 1: time 3/16
    EXPECT_TRUE(g_trace.empty());
    runtime.RunFrames(40);  // past the end of the state, which does not loop
    EXPECT_EQ(g_trace, (std::vector<std::string>{"damage@5"}));
}

TEST_F(AnimationEvents, EventsAtTheStartAndTheEndOfAStateFire) {
    With(0.5f, false, {{0.5f, "Footstep"}, {0, "DamageAnimationEvent"}, {0.75f, "Vanish"}});
    runtime.RunFrames(20);
    // Vanish lies past the state's end: never reached.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"damage@1", "step@9"}));
}

TEST_F(AnimationEvents, ALoopingStateFiresItsEventsOncePerPass) {
    With(0.5f, true, {{0.25f, "Footstep"}, {0, "DamageAnimationEvent"}});
    runtime.RunFrames(21);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"damage@1", "step@5", "damage@9", "step@13", "damage@17",
                                                 "step@21"}));
}

TEST_F(AnimationEvents, ALargeStepFiresEveryPassItSkipsInTimeOrder) {
    // Authored out of time order; at speed 10 one frame is 0.625 s of a 0.25 s loop: two and a half passes.
    With(0.25f, true, {{0.2f, "Footstep"}, {0.1f, "DamageAnimationEvent"}}).speed = 10;
    runtime.RunFrames(2);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"damage@2", "step@2", "damage@2", "step@2", "damage@2"}));
    runtime.RunFrames(1);  // 0.625 to 1.25: steps at 0.7, 0.95, 1.2; damage at 0.85, 1.1
    EXPECT_EQ(g_trace.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(g_trace.begin() + 5, g_trace.end()),
              (std::vector<std::string>{"step@3", "damage@3", "step@3", "damage@3", "step@3"}));
}

TEST_F(AnimationEvents, EveryComponentWithTheMethodReceivesTheEvent) {
    With(1, false, {{0, "DamageAnimationEvent"}});
    object->AddComponent<Bystander>();
    object->AddComponent<Shield>();
    Engine::LogCapture log;
    runtime.RunFrames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"damage@1", "shield@1"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnimationEvents, AnEventNobodyReceivesIsReported) {
    With(1, false, {{0, "Parry"}});
    Engine::LogCapture log;
    runtime.RunFrames(1);
    EXPECT_EQ(
        log.Texts(Engine::LogLevel::Warning),
        (std::vector<std::string>{"Animation event 'Parry' of state 'Act' on 'hero' has no receiver."}));
}

TEST_F(AnimationEvents, AnEventThatDestroysItsObjectEndsTheStep) {
    With(1, true, {{0.125f, "Vanish"}, {0.125f, "DamageAnimationEvent"}});
    runtime.RunFrames(10);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"vanish@3"}));
}

TEST_F(AnimationEvents, BothStatesOfATimedTransitionFireTheirEvents) {
    controller.parameters = {Testing::Parameter("go", Engine::AnimatorControllerParameterType::Trigger)};
    auto walk = State("Walk", 1, true);
    walk.events = {{0.25f, "Footstep"}};
    walk.transitions = {Testing::On("Strike", {Testing::Condition(Engine::AnimatorConditionMode::If, "go")})};
    walk.transitions[0].duration = 0.5f;
    auto strike = State("Strike", 1);
    strike.events = {{0.125f, "DamageAnimationEvent"}};
    controller.states = {walk, strike};
    Spawn();
    object->AddComponent<Swordsman>();
    runtime.RunFrames(2);
    animator->SetTrigger("go");
    runtime.RunFrames(9);  // the transition starts at frame 3 and lasts 8 steps
    EXPECT_EQ(g_trace, (std::vector<std::string>{"step@5", "damage@5"}));
    EXPECT_EQ(Current(), "Strike");
}

}  // namespace
