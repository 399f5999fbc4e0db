// The rivals' decision core: behaviours listed in authored data, the weighted random choice, empty
// candidate lists, fixed run times, early re-choice requested by a behaviour, the override behaviour and a
// disabled AI.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Reflector.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "game/ai/EnemyAI.h"

namespace EnemyAITesting {

// A behaviour whose precondition is a plain switch and which records every call made to it.
class ScriptedBehaviour : public Quillfen::Game::EnemyAIState {
public:
    bool precondition = true;
    int preconditionCalls = 0;
    int doCalls = 0;
    int stopCalls = 0;
    std::vector<double> doTimes;
    std::function<void(Character)> onDo;

    void Reflect(Engine::Reflector& r) override {
        EnemyAIState::Reflect(r);
        r.Field("precondition", precondition);
    }
    bool PreConditionsMet(Character) override {
        ++preconditionCalls;
        return precondition;
    }
    void Do(Character character) override {
        ++doCalls;
        doTimes.push_back(Engine::Time::timeAsDouble());
        if (onDo) onDo(character);
    }
    void Stop(Character character) override {
        ++stopCalls;
        character.caller->StopAllRoutines();
    }
};

}  // namespace EnemyAITesting

ENGINE_REGISTER_ASSET(EnemyAITesting::ScriptedBehaviour, Quillfen::Game::EnemyAIState);

namespace {

using EnemyAITesting::ScriptedBehaviour;
using Quillfen::Game::EnemyAI;

constexpr float kStep = 0.02f;

class EnemyAITest : public ::testing::Test {
protected:
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions options;
        options.assetRoots = {std::string(QUILLFEN_TEST_FIXTURES) + "/game/characters"};
        options.headlessFrameLength = kStep;
        options.randomSeed = 11;
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        return options;
    }
    void SetUp() override { runtime.Startup(); }

    EnemyAI& Think(const char* templatePath) {
        auto& object =
            Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>(templatePath));
        return *object.GetComponent<EnemyAI>();
    }
    static ScriptedBehaviour& Behaviour(const char* path) {
        return Engine::AssetDatabase::Current().Load<ScriptedBehaviour>(path);
    }
    // An AI on a bare object choosing among `states`.
    EnemyAI& ThinkAmong(std::vector<Quillfen::Game::EnemyAIState*> states) {
        auto& object = Engine::GameObject::Create("Rival");
        auto& ai = object.AddComponent<EnemyAI>();
        ai.states = std::move(states);
        return ai;
    }

    Engine::Runtime runtime{Options()};
};

TEST_F(EnemyAITest, BehavioursListedInDataAreChosenInProportionToTheirWeights) {
    EnemyAI& ai = Think("AI/Thinker");
    ScriptedBehaviour& light = Behaviour("AI/Light");  // weight 1
    ScriptedBehaviour& heavy = Behaviour("AI/Heavy");  // weight 3
    ASSERT_EQ(ai.states.size(), 2u);
    EXPECT_EQ(ai.states[0], &light);
    EXPECT_EQ(ai.states[1], &heavy);

    // A run time of 0 makes every frame choose again.
    constexpr int kFrames = 4000;
    runtime.RunFrames(kFrames);
    EXPECT_EQ(light.doCalls + heavy.doCalls, kFrames);
    // Binomial(4000, 1/4): standard deviation about 27.
    EXPECT_NEAR(light.doCalls, kFrames / 4, 140);
    // Each choice evaluates every precondition once and stops the behaviour chosen before it.
    EXPECT_EQ(light.preconditionCalls, kFrames);
    EXPECT_EQ(heavy.preconditionCalls, kFrames);
    EXPECT_EQ(light.stopCalls + heavy.stopCalls, kFrames - 1);
    // The character record names the AI itself and its transform.
    EXPECT_EQ(ai.character.caller.get(), &ai);
    EXPECT_EQ(ai.character.chracterTransform.get(), &ai.transform());
}

TEST_F(EnemyAITest, ADrawOfZeroTakesTheFirstCandidateAndALaterZeroWeightIsNeverChosen) {
    ScriptedBehaviour& light = Behaviour("AI/Light");
    ScriptedBehaviour& heavy = Behaviour("AI/Heavy");
    struct Case {
        const char* name;
        float first, second;
        bool onlyFirst;
    };
    for (const Case& c : {Case{"both zero: the draw is 0", 0, 0, true}, Case{"zero after one", 1, 0, true}}) {
        SCOPED_TRACE(c.name);
        light.probability = c.first;
        heavy.probability = c.second;
        light.doCalls = heavy.doCalls = 0;
        EnemyAI& ai = ThinkAmong({&light, &heavy});
        runtime.RunFrames(300);
        EXPECT_EQ(light.doCalls, 300);
        EXPECT_EQ(heavy.doCalls, 0);
        Engine::DestroyImmediate(ai.gameObject());
    }
}

TEST_F(EnemyAITest, WithNoCandidateNothingRunsAndTheChoiceRepeatsEveryFrame) {
    // An empty list: every frame chooses, nothing is started.
    EnemyAI& empty = ThinkAmong({});
    runtime.RunFrames(5);
    EXPECT_EQ(empty.CurrentState(), nullptr);
    Engine::DestroyImmediate(empty.gameObject());

    ScriptedBehaviour& steady = Behaviour("AI/Steady");  // runs 0.5 s
    ScriptedBehaviour& idle = Behaviour("AI/Light");
    idle.precondition = false;
    EnemyAI& ai = ThinkAmong({&idle, &steady});
    runtime.RunFrames(1);
    ASSERT_EQ(steady.doCalls, 1);
    ASSERT_EQ(ai.CurrentState(), &steady);

    // Neither may run any more: once the run time is over, each frame stops the last chosen behaviour
    // again and evaluates both preconditions once, and nothing starts.
    steady.precondition = false;
    runtime.RunFor(0.5);
    const int stopsBefore = steady.stopCalls;
    const int checksBefore = idle.preconditionCalls;
    runtime.RunFrames(10);
    EXPECT_EQ(steady.stopCalls - stopsBefore, 10);
    EXPECT_EQ(idle.preconditionCalls - checksBefore, 10);
    EXPECT_EQ(steady.doCalls, 1);
    EXPECT_EQ(idle.doCalls, 0);
    EXPECT_EQ(ai.CurrentState(), &steady);
    EXPECT_LE(ai.nextDetermination, Engine::Time::time());

    // As soon as one precondition holds again, it is chosen on the next frame.
    idle.precondition = true;
    runtime.RunFrames(1);
    EXPECT_EQ(idle.doCalls, 1);
    EXPECT_EQ(ai.CurrentState(), &idle);
}

TEST_F(EnemyAITest, EqualShortestAndLongestRunTimesGiveAFixedRhythm) {
    ScriptedBehaviour& steady = Behaviour("AI/Steady");  // 0.5 s both ways
    ThinkAmong({&steady});
    runtime.RunFor(3.1);
    ASSERT_GE(steady.doTimes.size(), 6u);
    for (size_t i = 1; i < steady.doTimes.size(); ++i) {
        const double gap = steady.doTimes[i] - steady.doTimes[i - 1];
        EXPECT_GE(gap, 0.5 - 1e-4) << i;
        EXPECT_LE(gap, 0.5 + kStep + 1e-4) << i;
    }
}

TEST_F(EnemyAITest, ABehaviourThatWritesTheClockIntoNextDeterminationIsReplacedOnTheNextFrame) {
    ScriptedBehaviour& patient = Behaviour("AI/Long");  // would run 10 s
    int finishedRoutines = 0;
    patient.onDo = [&](ScriptedBehaviour::Character character) {
        struct Local {
            static Engine::Routine FinishAfterASecond(EnemyAI* ai, int* finished) {
                co_await Engine::WaitSeconds(1);
                ++*finished;
                ai->nextDetermination = Engine::Time::time();
            }
        };
        auto* ai = dynamic_cast<EnemyAI*>(character.caller.get());
        character.caller->StartRoutine(Local::FinishAfterASecond(ai, &finishedRoutines));
    };
    ThinkAmong({&patient});
    runtime.RunFor(3.5);
    ASSERT_EQ(patient.doCalls, 4);
    for (size_t i = 1; i < patient.doTimes.size(); ++i) {
        const double gap = patient.doTimes[i] - patient.doTimes[i - 1];
        // The routine's second, then the AI's next frame.
        EXPECT_GE(gap, 1.0) << i;
        EXPECT_LE(gap, 1.0 + 2 * kStep + 1e-4) << i;
    }
    EXPECT_EQ(finishedRoutines, 3);
    // Each re-choice stopped the finished behaviour first.
    EXPECT_EQ(patient.stopCalls, 3);
}

TEST_F(EnemyAITest, TheOverrideRunsEveryFrameWhileItHoldsAndTheTimedChoiceResumesAfter) {
    EnemyAI& ai = Think("AI/OverriddenThinker");
    ScriptedBehaviour& override = Behaviour("AI/Override");
    ScriptedBehaviour& steady = Behaviour("AI/Steady");
    ASSERT_EQ(ai.mustDoState, &override);
    ASSERT_FALSE(override.precondition);

    // Not holding: the normal choice runs.
    runtime.RunFrames(1);
    ASSERT_EQ(steady.doCalls, 1);
    EXPECT_EQ(override.doCalls, 0);

    override.precondition = true;
    const int checks = steady.preconditionCalls;
    runtime.RunFrames(50);
    EXPECT_EQ(override.doCalls, 50);  // one start per frame
    EXPECT_EQ(steady.preconditionCalls, checks);
    EXPECT_EQ(steady.doCalls, 1);
    EXPECT_EQ(override.stopCalls, 0);

    // Released while the next choice is still 1 s away: the choice comes when it is due, not before.
    override.precondition = false;
    ai.nextDetermination = Engine::Time::time() + 1;
    runtime.RunFor(0.9);
    EXPECT_EQ(steady.doCalls, 1);
    runtime.RunFor(0.2);
    EXPECT_EQ(steady.doCalls, 2);
    EXPECT_EQ(override.doCalls, 50);
}

TEST_F(EnemyAITest, ADisabledAIMakesNoChoiceUntilItIsEnabledAgain) {
    ScriptedBehaviour& light = Behaviour("AI/Light");
    EnemyAI& ai = ThinkAmong({&light});
    runtime.RunFrames(3);
    ASSERT_EQ(light.doCalls, 3);
    ai.SetEnabled(false);
    runtime.RunFrames(10);
    EXPECT_EQ(light.doCalls, 3);
    EXPECT_EQ(light.stopCalls, 2);
    ai.SetEnabled(true);
    runtime.RunFrames(1);
    EXPECT_EQ(light.doCalls, 4);
}

}  // namespace
