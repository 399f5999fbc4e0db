// Animator states and transitions: the default state, bool/float/int/trigger conditions, exit times,
// any-state transitions, Play, timed transitions, speeds, time scale and disabling.
#include <gtest/gtest.h>

#include "AnimatorFixture.h"
#include "engine/services/Log.h"

namespace {

using Engine::AnimatorConditionMode;
using Engine::AnimatorControllerParameterType;
using Testing::AtExit;
using Testing::Condition;
using Testing::On;
using Testing::Parameter;
using Testing::State;

// Steps small controllers frame by frame and checks which state is current and how far through it
// the animator is. The first step enters the default state at time 0 and later steps advance it,
// so after n frames a state entered on the first has run for n - 1 of them. Parameters set between
// frames are acted on by the next step. Normalised time counts passes through the state, so a
// state of 0.5 s gains 1/8 with each frame of 1/16 s.
struct AnimatorTransitions : Testing::AnimatorTest {};

TEST_F(AnimatorTransitions, TheFirstStepEntersTheDefaultStateAndLaterStepsAdvanceIt) {
    controller.states = {State("Idle", 1, true), State("Run", 0.5f, true)};
    // Not the first state in the list, so the test can tell the named default from the fallback.
    controller.defaultState = "Run";
    Spawn();
    // No state is current before the first step, even though the controller is already set.
    EXPECT_EQ(Current(), "");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Run");
    EXPECT_EQ(animator->NormalizedTime(), 0);
    // Run lasts 8 frames, so 4 steps give 4/8 = 0.5.
    runtime.RunFrames(4);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    // Now 16 steps have advanced it: 16/8 = 2. The value keeps counting and does not wrap to 0 at
    // each loop.
    runtime.RunFrames(12);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 2);  // looping: the third pass begins
    auto info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_TRUE(info.loop);
}

TEST_F(AnimatorTransitions, ABoolSwitchesOnTheStepAfterItIsSetAndBack) {
    controller.parameters = {Parameter("running", AnimatorControllerParameterType::Bool)};
    auto idle = State("Idle", 1, true);
    idle.transitions = {On("Run", {Condition(AnimatorConditionMode::If, "running")})};
    auto run = State("Run", 1, true);
    run.transitions = {On("Idle", {Condition(AnimatorConditionMode::IfNot, "running")})};
    controller.states = {idle, run};
    Spawn();
    runtime.RunFrames(3);
    EXPECT_EQ(Current(), "Idle");
    animator->SetBool("running", true);
    EXPECT_TRUE(animator->GetBool("running"));
    // The parameter changes at once, but the state only moves when the animator is stepped.
    EXPECT_EQ(Current(), "Idle");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Run");
    // The step that switches leaves the new state at 0; it first advances on the step after.
    EXPECT_EQ(animator->NormalizedTime(), 0);
    // A bool is not used up by the transition, so running is still true here and Run's IfNot
    // condition keeps failing.
    runtime.RunFrames(5);
    EXPECT_EQ(Current(), "Run");
    animator->SetBool("running", false);
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTransitions, NumberConditionsCompareWithTheirThreshold) {
    struct Case {
        AnimatorControllerParameterType type;
        AnimatorConditionMode mode;
        float threshold;
        float value;
        bool switches;
    };
    using Type = AnimatorControllerParameterType;
    using Mode = AnimatorConditionMode;
    // Each mode gets one value that passes and one that does not. Greater and Less are strict, so
    // 0.5 against a threshold of 0.5 stays in Idle.
    const Case cases[] = {
        {Type::Float, Mode::Greater, 0.5f, 0.6f, true},
        {Type::Float, Mode::Greater, 0.5f, 0.5f, false},
        {Type::Float, Mode::Less, 0.5f, 0.4f, true},
        {Type::Float, Mode::Less, 0.5f, 0.5f, false},
        {Type::Int, Mode::Greater, 2, 3, true},
        {Type::Int, Mode::Greater, 2, 2, false},
        {Type::Int, Mode::Less, 2, 1, true},
        {Type::Int, Mode::Less, 2, 2, false},
        {Type::Int, Mode::Equals, 2, 2, true},
        {Type::Int, Mode::Equals, 2, 3, false},
        {Type::Int, Mode::NotEqual, 2, 3, true},
        {Type::Int, Mode::NotEqual, 2, 2, false},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all of them run through the same checks.
        SCOPED_TRACE(Engine::ToText(c.type) + " " + Engine::ToText(c.mode) + " " +
                     Engine::ToText(c.threshold) + " with " + Engine::ToText(c.value));
        controller.parameters = {Parameter("p", c.type)};
        auto idle = State("Idle", 1);
        idle.transitions = {On("Moved", {Condition(c.mode, "p", c.threshold)})};
        controller.states = {idle, State("Moved", 1)};
        auto& a = Spawn();
        if (c.type == Type::Float)
            a.SetFloat("p", c.value);
        else
            a.SetInteger("p", static_cast<int>(c.value));
        runtime.RunFrames(1);  // enters Idle, then tests its transition
        EXPECT_EQ(Current(), c.switches ? "Moved" : "Idle");
        // The animator points at the shared controller, which the next case overwrites, so the
        // object has to go before then.
        Engine::DestroyImmediate(*object);
    }
}

// Idle -> Attack on the trigger; Attack (half a second) returns to Idle at its end.
struct TriggerController : AnimatorTransitions {
    // Runs the first frame as well, so each test on this fixture begins with Idle already current.
    TriggerController() {
        controller.parameters = {Parameter("attack", AnimatorControllerParameterType::Trigger)};
        auto idle = State("Idle", 1, true);
        idle.transitions = {On("Attack", {Condition(AnimatorConditionMode::If, "attack")})};
        auto attack = State("Attack", 0.5f);
        // Exit time 1 without conditions: Attack leaves for Idle as soon as its 8 frames are over.
        attack.transitions = {AtExit("Idle", 1)};
        controller.states = {idle, attack};
        Spawn();
        runtime.RunFrames(1);
    }
};

TEST_F(TriggerController, ATriggerIsConsumedByTheTransitionItStarts) {
    animator->SetTrigger("attack");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Attack");
    // Seven of Attack's 8 frames give 7/8 = 0.875, one step short of the exit.
    runtime.RunFrames(7);
    EXPECT_EQ(Current(), "Attack");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.875f);
    runtime.RunFrames(1);  // normalised time 1: the exit
    EXPECT_EQ(Current(), "Idle");
    // Were the trigger still set, Idle would start Attack on the next step, leave it 8 steps later
    // and enter it again on the tenth, so the check would find Attack.
    runtime.RunFrames(10);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(TriggerController, ATriggerWaitsUntilATransitionUsesIt) {
    animator->SetTrigger("attack");
    // The first step enters Attack and the second brings it to 1/8.
    runtime.RunFrames(2);
    animator->SetTrigger("attack");  // Attack has no transition on it: it stays set
    // Seven steps take Attack from 1/8 to its end and back to Idle; the eighth finds the waiting
    // trigger and enters Attack at 0.
    runtime.RunFrames(8);
    EXPECT_EQ(Current(), "Attack");  // out to Idle at its end, and straight back in on the next step
    EXPECT_EQ(animator->NormalizedTime(), 0);
    // Eight steps finish the second Attack. The ninth stays in Idle, which shows that the waiting
    // trigger was used up too.
    runtime.RunFrames(9);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(TriggerController, ResetTriggerTakesItBack) {
    animator->SetTrigger("attack");
    // Both calls come between frames, so no step ever sees the trigger set.
    animator->ResetTrigger("attack");
    runtime.RunFrames(3);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTransitions, ALoopingStateMeetsAnExitTimeOncePerLoop) {
    controller.parameters = {Parameter("tired", AnimatorControllerParameterType::Bool)};
    auto run = State("Run", 0.5f, true);
    // In a looping state an exit time below 1 comes round in every pass: here at 0.5, 1.5 and so
    // on.
    run.transitions = {AtExit("Stop", 0.5f, {Condition(AnimatorConditionMode::If, "tired")})};
    controller.states = {run, State("Stop", 1)};
    Spawn();
    runtime.RunFrames(6);  // Run at normalised 0.625: its 0.5 passed while not tired
    // Becoming tired after 0.5 has passed must not fire the exit late; it has to wait for the next
    // pass.
    animator->SetBool("tired", true);
    // Eleven steps since entering give 11/8 = 1.375, still short of 1.5.
    runtime.RunFrames(6);
    EXPECT_EQ(Current(), "Run");  // 1.5 is reached on the next step
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Stop");
}

TEST_F(AnimatorTransitions, AnExitTimeAboveOneWaitsForThatManyLoops) {
    auto spin = State("Spin", 0.25f, true);
    // From 1 upwards the exit time is measured from entering the state and not within a single
    // pass.
    spin.transitions = {AtExit("Rest", 2.5f)};
    controller.states = {spin, State("Rest", 1)};
    Spawn();
    // Nine advancing steps give 9/4 = 2.25; the tenth makes 10/4 = 2.5 and the transition is
    // taken.
    runtime.RunFrames(10);  // entered at frame 1; 2.5 loops of 4 frames later
    EXPECT_EQ(Current(), "Spin");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Rest");
}

TEST_F(AnimatorTransitions, AnyStateTransitionsComeFirstAndMayRefuseToRestartTheirState) {
    controller.parameters = {Parameter("hit", AnimatorControllerParameterType::Trigger),
                             Parameter("die", AnimatorControllerParameterType::Trigger),
                             Parameter("walk", AnimatorControllerParameterType::Bool)};
    auto idle = State("Idle", 1, true);
    idle.transitions = {On("Walk", {Condition(AnimatorConditionMode::If, "walk")})};
    controller.states = {idle, State("Walk", 1, true), State("Hit", 1), State("Dead", 1)};
    controller.anyStateTransitions = {On("Hit", {Condition(AnimatorConditionMode::If, "hit")}),
                                      On("Dead", {Condition(AnimatorConditionMode::If, "die")})};
    // Index 1 is the transition to Dead. The one to Hit keeps the default, which lets it restart
    // its own state.
    controller.anyStateTransitions[1].canTransitionToSelf = false;
    Spawn();
    runtime.RunFrames(1);
    // Both conditions hold on the next step, so the result depends only on which list is tested
    // first.
    animator->SetBool("walk", true);
    animator->SetTrigger("hit");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Hit");  // before Idle's own transition
    // Moves Hit on to 4/16, so that a restart shows as a return to 0.
    runtime.RunFrames(4);
    animator->SetTrigger("hit");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Hit");
    EXPECT_EQ(animator->NormalizedTime(), 0);  // restarted
    animator->SetTrigger("die");
    // The first step enters Dead at 0 and three more bring it to 3/16. The step after the second
    // trigger gives 4/16, where a restart would give 0.
    runtime.RunFrames(4);
    animator->SetTrigger("die");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Dead");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 4.f / 16);  // not restarted
}

TEST_F(AnimatorTransitions, PlaySwitchesOnTheNextStepAtTheGivenTime) {
    controller.states = {State("Idle", 1, true), State("Dance", 2, true)};
    Spawn();
    runtime.RunFrames(2);
    // The start time is normalised: 0.25 of Dance's 2 s is 0.5 s in.
    animator->Play("Dance", 0.25f);
    EXPECT_EQ(Current(), "Idle");
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Dance");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.25f);
    // Eight frames are 0.5 s, a quarter of Dance, so 0.25 becomes 0.5.
    runtime.RunFrames(8);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    Engine::LogCapture log;
    animator->Play("Nowhere");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "Animator.Play on 'hero': state 'Nowhere' could not be found."));
}

TEST_F(AnimatorTransitions, ATimedTransitionKeepsTheSourceCurrentUntilItEnds) {
    controller.parameters = {Parameter("go", AnimatorControllerParameterType::Trigger)};
    auto idle = State("Idle", 1, true);
    idle.transitions = {On("Run", {Condition(AnimatorConditionMode::If, "go")})};
    // Set on the local state before it is copied into the controller. With both states one second
    // long, 0.25 takes 4 steps.
    idle.transitions[0].duration = 0.25f;
    controller.states = {idle, State("Run", 1, true)};
    Spawn();
    runtime.RunFrames(1);
    animator->SetTrigger("go");
    // This step starts the transition and uses up none of its duration.
    runtime.RunFrames(1);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(Current(), "Idle");
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("Run"));
    // Three steps cover 3/16 of the 4/16, so the next one completes it.
    runtime.RunFrames(3);
    EXPECT_TRUE(animator->IsInTransition());
    runtime.RunFrames(1);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(Current(), "Run");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.25f);  // the destination ran during the transition
    // With no transition under way the next state's info is empty, not left over from the last
    // transition.
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "");
}

TEST_F(AnimatorTransitions, AnimatorAndStateSpeedsMultiply) {
    auto slow = State("Slow", 1, true);
    slow.speed = 0.5f;
    controller.states = {slow};
    Spawn().speed = 4;
    // The first step enters the state, so 4 of the 5 advance it: 4/16 s at 4 * 0.5 = 2 times the
    // pace gives 0.5.
    runtime.RunFrames(5);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 4 * 0.5f * 4 / 16);
}

TEST_F(AnimatorTransitions, AnimationRunsOnGameTime) {
    controller.states = {State("Idle", 1, true)};
    Spawn();
    runtime.RunFrames(3);
    Engine::Time::SetTimeScale(0);
    // Frames still run at scale 0 but carry no game time, so the 2/16 from before must not change.
    runtime.RunFrames(5);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 2.f / 16);
    // The scale is set by a static call and not on this runtime, so it is put back before the test
    // ends.
    Engine::Time::SetTimeScale(1);
}

TEST_F(AnimatorTransitions, ADisabledAnimatorHoldsAndComesBackAtItsDefaults) {
    controller.parameters = {Parameter("running", AnimatorControllerParameterType::Bool)};
    auto idle = State("Idle", 1, true);
    idle.transitions = {On("Run", {Condition(AnimatorConditionMode::If, "running")})};
    controller.states = {idle, State("Run", 1, true)};
    Spawn();
    animator->SetBool("running", true);
    // The first step enters Idle and moves on to Run at once; the other two bring Run to 2/16.
    runtime.RunFrames(3);
    EXPECT_EQ(Current(), "Run");
    animator->SetEnabled(false);
    runtime.RunFrames(3);
    // A disabled animator leaves the system's count altogether; it is not merely skipped.
    EXPECT_EQ(runtime.Get<Engine::AnimationSystem>().AnimatorCount(), 0u);
    animator->SetEnabled(true);
    // The parameter is back at its default as soon as the animator is enabled, before any step
    // runs.
    EXPECT_FALSE(animator->GetBool("running"));
    runtime.RunFrames(1);
    EXPECT_EQ(Current(), "Idle");

    // Has to be set before the animator is disabled for its state to survive.
    animator->keepAnimatorStateOnDisable = true;
    animator->SetBool("running", true);
    // Idle is current again, so the first step switches to Run and two more reach 2/16. The three
    // disabled frames add nothing to that.
    runtime.RunFrames(3);
    animator->SetEnabled(false);
    runtime.RunFrames(3);
    animator->SetEnabled(true);
    // Checked without running a frame: the kept state is current immediately.
    EXPECT_EQ(Current(), "Run");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 2.f / 16);
}

TEST_F(AnimatorTransitions, BadParameterCallsWarnAndChangeNothing) {
    controller.parameters = {Parameter("speed", AnimatorControllerParameterType::Float)};
    controller.states = {State("Idle", 1)};
    Spawn();
    Engine::LogCapture log;
    animator->SetBool("speed", true);
    animator->SetFloat("sped", 2);
    EXPECT_EQ(animator->GetFloat("speed"), 0);
    // Comparing the full list also shows that reading an existing parameter logs no warning.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{"Animator.SetBool on 'hero': parameter 'speed' is a Float.",
                                        "Animator.SetFloat on 'hero': parameter 'sped' does not exist."}));
    EXPECT_TRUE(animator->HasParameter("speed"));
    EXPECT_FALSE(animator->HasParameter("sped"));
}

TEST_F(AnimatorTransitions, WithoutAControllerNothingHappens) {
    // Spawn has already set the controller; it is taken away again before the first step.
    Spawn().runtimeAnimatorController = nullptr;
    runtime.RunFrames(2);
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(animator->NormalizedTime(), 0);
}

TEST_F(AnimatorTransitions, AnimatorsStepInCreationOrder) {
    controller.states = {State("Idle", 1)};
    // The event at time 0 fires in the step that enters the state. No component here handles it,
    // so each animator logs a warning with its object's name, and the order of the warnings gives
    // the order of the steps.
    controller.states[0].events = {{0, "Noted"}};
    // Enabled in reverse order of creation: the step still goes by creation.
    auto& first = Engine::GameObject::Create("first");
    auto& second = Engine::GameObject::Create("second");
    // Inactive while its animator is added, so that animator is enabled only by SetActive(true)
    // below, after the one on second.
    first.SetActive(false);
    auto& a1 = first.AddComponent<Engine::Animator>();
    auto& a2 = second.AddComponent<Engine::Animator>();
    a1.runtimeAnimatorController = a2.runtimeAnimatorController = &controller;
    first.SetActive(true);
    Engine::LogCapture log;
    runtime.RunFrames(1);
    const auto lines = log.Texts(Engine::LogLevel::Warning);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("'first'"), std::string::npos);
    EXPECT_NE(lines[1].find("'second'"), std::string::npos);
}

}  // namespace
