// Animator controller data: look-ups, validation of what authored data can get wrong, the failure on
// load, and the registrations that let authored data name the asset and the component.
#include <gtest/gtest.h>

#include "AnimatorFixture.h"
#include "engine/data/TypeRegistry.h"
#include "engine/services/Log.h"

namespace {

using Engine::AnimatorConditionMode;
using Engine::AnimatorControllerParameterType;
using Testing::AtExit;
using Testing::Condition;
using Testing::On;
using Testing::Parameter;
using Testing::State;

// Builds one valid controller and uses it as the starting point for look-up, validation, load and
// playback tests. Each validation case spoils a freshly built controller, so the reported fault
// must come from that change alone. The load test expects a bad controller to throw, while the
// last test runs one in a live runtime, where the dead transition is logged and skipped. The
// indices in the tests and in the expected messages, such as state 0 for Idle and parameter 1 for
// jump, depend on the order in which Sound adds things.
Engine::AnimatorController& Sound(Engine::AnimatorController& c) {
    c.parameters = {Parameter("speed", AnimatorControllerParameterType::Float),
                    Parameter("jump", AnimatorControllerParameterType::Trigger)};
    auto idle = State("Idle", 1, true);
    idle.transitions = {On("Run", {Condition(AnimatorConditionMode::Greater, "speed", 0.1f)})};
    auto run = State("Run", 1, true);
    run.transitions = {AtExit("Idle", 0.5f, {Condition(AnimatorConditionMode::Less, "speed", 0.1f)})};
    c.states = {idle, run, State("Jump", 0.4f)};
    c.anyStateTransitions = {On("Jump", {Condition(AnimatorConditionMode::If, "jump")})};
    c.defaultState = "Idle";
    return c;
}

TEST(AnimatorController, FindsStatesAndParametersByName) {
    Engine::AnimatorController c;
    Sound(c);
    EXPECT_EQ(c.FindState("Run"), 1);
    // Names match by exact case, and -1 means not found.
    EXPECT_EQ(c.FindState("run"), -1);
    EXPECT_EQ(c.FindParameter("jump"), 1);
    EXPECT_EQ(c.DefaultStateIndex(), 0);
    c.defaultState.clear();
    // An empty default name falls back to the first state, which is why validation does not treat
    // it as a fault.
    EXPECT_EQ(c.DefaultStateIndex(), 0);
    c.defaultState = "Jump";
    EXPECT_EQ(c.DefaultStateIndex(), 2);
    EXPECT_TRUE(c.Validate().empty());
}

TEST(AnimatorController, ValidationNamesEachFault) {
    struct Case {
        const char* fault;
        // The lambdas below take auto&, and this signature fixes their argument to the controller,
        // so one table can hold them all.
        std::function<void(Engine::AnimatorController&)> spoil;
    };
    const Case cases[] = {
        {"states[0].transitions[0].destinationState: transition from 'Idle' leads to unknown state 'Walk'",
         [](auto& c) { c.states[0].transitions[0].destinationState = "Walk"; }},
        {"states[0].transitions[0].conditions[0].parameter: transition from 'Idle' to 'Run' tests unknown "
         "parameter 'sped'",
         [](auto& c) { c.states[0].transitions[0].conditions[0].parameter = "sped"; }},
        {"anyStateTransitions[0].conditions[0].mode: transition from any state to 'Jump' tests Trigger "
         "parameter 'jump' with IfNot",
         [](auto& c) { c.anyStateTransitions[0].conditions[0].mode = AnimatorConditionMode::IfNot; }},
        {"states[0].transitions[0].conditions[0].mode: transition from 'Idle' to 'Run' tests Float parameter "
         "'speed' with Equals",
         [](auto& c) { c.states[0].transitions[0].conditions[0].mode = AnimatorConditionMode::Equals; }},
        {"states[1].transitions[0]: transition from 'Run' to 'Idle' has neither a condition nor an exit time",
         [](auto& c) {
             // Run's transition has both a condition and an exit time, and either one is enough to
             // keep it valid. Both must go to raise this fault; the flag decides, so the leftover
             // exitTime of 0.5 does not count.
             c.states[1].transitions[0].conditions.clear();
             c.states[1].transitions[0].hasExitTime = false;
         }},
        {"defaultState: default state 'Sleep' does not exist", [](auto& c) { c.defaultState = "Sleep"; }},
        {"states[3].name: state 'Run' is declared twice",
         [](auto& c) { c.states.push_back(State("Run", 2)); }},
        {"states[1].speedParameter: 'jump' is not a float parameter",
         [](auto& c) { c.states[1].speedParameter = "jump"; }},
        {"states[0].speedParameter: 'sped' is not a float parameter",
         [](auto& c) { c.states[0].speedParameter = "sped"; }},
        {"parameters[2].name: parameter 'speed' is declared twice",
         [](auto& c) { c.parameters.push_back(Parameter("speed", AnimatorControllerParameterType::Int)); }},
    };
    for (const auto& test : cases) {
        Engine::AnimatorController c;
        test.spoil(Sound(c));
        // The whole list is compared, so a spoiled field that raised a second message, or one in
        // other words, fails as well.
        EXPECT_EQ(c.Validate(), (std::vector<std::string>{test.fault}));
    }
}

TEST(AnimatorController, LoadingBadDataFailsWithTheFault) {
    Engine::AnimatorController c;
    // Sound returns the controller it was given, so this edit lands in c itself.
    Sound(c).states[0].transitions[0].destinationState = "Walk";
    try {
        c.OnLoaded();
        FAIL() << "no exception";
    } catch (const Engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("leads to unknown state 'Walk'"), std::string::npos) << e.what();
    }
    Engine::AnimatorController good;
    EXPECT_NO_THROW(Sound(good).OnLoaded());
}

TEST(AnimatorController, TheAssetAndTheComponentAreRegisteredForAuthoredData) {
    const auto* asset = Engine::TypeRegistry::Find("AnimatorController");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->baseName, "Asset");
    ASSERT_TRUE(asset->createAsset);
    // The object that createAsset returns lives until the end of the full expression, so the
    // pointer from get() is still valid for the cast.
    EXPECT_NE(dynamic_cast<Engine::AnimatorController*>(asset->createAsset().get()), nullptr);
    const auto* component = Engine::TypeRegistry::Find("Animator");
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->baseName, "Behaviour");
    EXPECT_TRUE(component->addComponent);
}

struct BrokenController : Testing::AnimatorTest {};

TEST_F(BrokenController, AnAnimatorSkipsTransitionsThatLeadNowhere) {
    Sound(controller).states[0].transitions[0].destinationState = "Walk";
    // Idle now has the dead transition at index 0 and a working one to Run at index 1.
    controller.states[0].transitions.push_back(
        On("Run", {Condition(AnimatorConditionMode::Greater, "speed", 0.1f)}));
    // The capture has to start before the next line, because the error is logged there, before any
    // frame has run.
    Engine::LogCapture log;
    Spawn().SetFloat("speed", 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "leads to unknown state 'Walk'; it is ignored."), 1u);
    // One frame is enough: the step enters Idle and then tests its transitions, and speed 1 is
    // above 0.1.
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Run");  // the sound transition after it still works
}

}  // namespace
