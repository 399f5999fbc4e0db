// Animator controllers and animators from authored data: every field read by name, a template's
// animator playing the controller it points at, and bad controller data failing with file and path.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"

namespace {

using Engine::AnimatorConditionMode;
using Engine::AnimatorControllerParameterType;

// Loads animation data from the fixture folder through the asset database and checks the objects
// that come out. The runtime gets its asset root when it is built and is started in the
// constructor, so a test can load from its first line. One controller is read field by field, then
// played by an animator made from a template, and a broken one must fail to load. Frames are a
// fixed 1/16 s, so a number of frames is an exact length of time.
struct AnimatorData : ::testing::Test {
    // The options are filled in by a lambda called on the spot, because the runtime needs them at
    // construction.
    Engine::Runtime runtime{[] {
        Engine::RuntimeOptions options;
        options.assetRoots = {std::filesystem::path(QUILLFEN_TEST_FIXTURES) / "animation"};
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        options.headlessFrameLength = 1.0 / 16;
        return options;
    }()};
    AnimatorData() { runtime.Startup(); }
    Engine::AnimatorController& Hero() {
        return Engine::AssetDatabase::Current().Load<Engine::AnimatorController>("Controllers/Hero");
    }
};

TEST_F(AnimatorData, AControllerReadsEveryFieldByName) {
    auto& c = Hero();
    // The size checks are ASSERTs because the lines after them index into the lists.
    ASSERT_EQ(c.parameters.size(), 4u);
    EXPECT_EQ(c.parameters[1].type, AnimatorControllerParameterType::Bool);
    EXPECT_TRUE(c.parameters[1].defaultBool);
    EXPECT_EQ(c.parameters[2].defaultInt, 1);
    EXPECT_EQ(c.parameters[3].type, AnimatorControllerParameterType::Trigger);
    EXPECT_EQ(c.defaultState, "Idle");
    ASSERT_EQ(c.states.size(), 3u);
    const auto& run = c.states[1];
    EXPECT_EQ(run.name, "Run");
    EXPECT_FLOAT_EQ(run.length, 0.5f);
    EXPECT_TRUE(run.loop);
    EXPECT_FLOAT_EQ(run.speed, 1.5f);
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_FLOAT_EQ(run.events[1].time, 0.375f);
    EXPECT_EQ(run.events[1].functionName, "Footstep");
    EXPECT_EQ(run.transitions[0].conditions[0].mode, AnimatorConditionMode::Less);
    EXPECT_FLOAT_EQ(run.transitions[0].duration, 0.25f);
    const auto& attack = c.states[2];
    EXPECT_TRUE(attack.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(attack.transitions[0].exitTime, 1);
    ASSERT_EQ(c.anyStateTransitions.size(), 1u);
    EXPECT_FALSE(c.anyStateTransitions[0].canTransitionToSelf);
    EXPECT_EQ(c.anyStateTransitions[0].conditions[1].mode, AnimatorConditionMode::Equals);
}

TEST_F(AnimatorData, ATemplatesAnimatorPlaysTheControllerItPointsAt) {
    auto& hero = Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/Hero"));
    auto* animator = hero.GetComponent<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Addresses are compared: the template's reference must resolve to the very object that
    // loading by path returns, not to an equal copy.
    EXPECT_EQ(animator->runtimeAnimatorController, &Hero());
    EXPECT_FLOAT_EQ(animator->speed, 2);
    EXPECT_TRUE(animator->GetBool("grounded"));
    // The first step only enters the default state, so the trigger is set after it and acted on by
    // the next step.
    runtime.RunFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("attack");
    runtime.RunFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    // Six frames of 1/16 s are 0.375 s of game time, which the animator's speed of 2 doubles.
    runtime.RunFrames(6);  // 0.75 s at speed 2
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorData, BadControllerDataFailsNamingTheFileAndTheField) {
    try {
        // The controller is validated as part of loading, so the look-up itself throws instead of
        // returning a faulty asset.
        Engine::AssetDatabase::Current().Find("Controllers/Broken");
        FAIL() << "no exception";
    } catch (const Engine::Exception& e) {
        // The message is the file, then the place in the JSON, then the validator's text. The
        // validator's own path, starting at states[0], is prefixed with $.fields so that it points
        // into the file.
        EXPECT_STREQ(
            e.what(),
            "Controllers/Broken.json: $.fields.states[0].transitions[0].destinationState: transition from "
            "'Idle' leads to unknown state 'Walk'");
    }
    // Nothing half-read stays behind: the next look-up reads the file again and fails again.
    EXPECT_THROW(Engine::AssetDatabase::Current().Find("Controllers/Broken"), Engine::Exception);
}

}  // namespace
