// Tweens and what they point at: operations by target, tweens whose object or target is destroyed, a
// tween killed from its own callback, and routines waiting for tweens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

namespace {

using Engine::Ease;
using Engine::TweenRef;
using Engine::Tweens;
using Engine::Vector3;
using Testing::Near;

using TweenTargets = Testing::CubeMoveTest;

// Checks how tweens depend on what they point at: calls that take a target and return how many
// tweens they reached, the end of tweens whose object or target is destroyed, and routines that
// wait for a tween. A transform and its game object count as separate targets, so the generic
// tween tied to object is not among the two that the calls on transform reach. Destroying an
// object ends its tweens without callbacks, while a kill fires the kill callback.
TEST_F(TweenTargets, TargetOperationsReachTheTweensOfTheirTarget) {
    auto& other = Engine::GameObject::Create("other");
    float value = 0;
    MoveX8();
    Tweens::Scale(transform, {2, 2, 2}, 1);
    Tweens::Move(other.transform(), {1, 1, 1}, 1);
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1).SetTarget(&object);
    EXPECT_TRUE(Tweens::IsTweening(transform));
    EXPECT_TRUE(Tweens::IsTweening(object));
    EXPECT_EQ(Tweens::Pause(transform), 2);
    EXPECT_TRUE(Tweens::IsTweening(transform));
    // Passing true asks for tweens that are playing, so paused ones no longer count.
    EXPECT_FALSE(Tweens::IsTweening(transform, true));
    EXPECT_EQ(Tweens::Play(transform), 2);
    rt.RunFrames(4);
    EXPECT_EQ(Tweens::Rewind(transform), 2);
    EXPECT_EQ(X(), 0);
    EXPECT_TRUE(Near(transform.localScale(), {1, 1, 1}));
    // Rewind left both tweens paused at their start; killing with true still takes them to their
    // ends first.
    EXPECT_EQ(Tweens::Kill(transform, true), 2);
    EXPECT_FLOAT_EQ(X(), 8);
    EXPECT_FALSE(Tweens::IsTweening(transform));
    EXPECT_EQ(Tweens::Kill(transform), 0);
    EXPECT_TRUE(Tweens::IsTweening(other.transform()));
    // A null target matches nothing, not every tween: the move of other and the generic tween are
    // still there below.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    EXPECT_EQ(Tweens::TotalActive(), 2);
}

TEST_F(TweenTargets, ATweenOfADestroyedObjectDiesSilently) {
    Engine::LogCapture log;
    auto tween = MoveX8();
    auto& doomed = Engine::GameObject::Create("doomed");
    auto immediate =
        Tweens::Move(doomed.transform(), {1, 2, 3}, 1).OnComplete([&] { events.push_back("x"); });
    rt.RunFrames(2);
    Engine::Destroy(object);
    Engine::DestroyImmediate(doomed);
    // Long enough to pass the one-second end, so a tween that had survived would have logged its
    // completion.
    rt.RunFrames(10);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(immediate.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(log.Lines().empty());
}

// Neither tween is being played, one paused and one finished but kept, and still both must go
// within a frame of the destruction.
TEST_F(TweenTargets, PausedAndFinishedTweensOfADestroyedObjectGoToo) {
    auto paused = MoveX8();
    auto kept = Tweens::MoveY(transform, 1, 0).SetAutoKill(false);
    rt.RunFrames(1);
    paused.Pause();
    ASSERT_TRUE(kept.IsComplete());
    Engine::Destroy(object);
    rt.RunFrames(1);
    EXPECT_FALSE(paused.IsActive());
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(Tweens::TotalActive(), 0);
}

TEST_F(TweenTargets, ATweenWhoseOtherTargetIsDestroyedDiesToo) {
    auto& owner = Engine::GameObject::Create("owner");
    float value = 0;
    auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1).SetTarget(&owner);
    rt.RunFrames(2);
    Engine::Destroy(owner);
    rt.RunFrames(2);
    EXPECT_FALSE(tween.IsActive());
    // With the default OutQuad two frames give 0.4375 and a third would give about 0.61, so the
    // bound shows that no step ran after the destruction.
    EXPECT_LT(value, 0.5f);
}

TEST_F(TweenTargets, KillingItselfFromItsOwnCallbackIsSafe) {
    auto tween = MoveX8();
    // The kill comes while the tween is in the middle of its own step in frame 4. It must stop
    // there, with no step or complete after it.
    tween.OnUpdate([&] {
        if (X() >= 4) Tweens::Kill(transform);
    });
    rt.RunFrames(8);
    EXPECT_FLOAT_EQ(X(), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "kill"}));
}

// ---- Routines ----

struct Host : Engine::Behaviour {};

TEST_F(TweenTargets, ARoutineWaitsForATweenToComplete) {
    auto& host = object.AddComponent<Host>();
    std::vector<std::string> trace;
    // State is passed as parameters and not captured: the lambda object is gone after this
    // statement, while the routine runs on and keeps its parameters.
    host.StartRoutine([](TweenTargets& self, std::vector<std::string>& trace) -> Engine::Routine {
        co_await Tweens::MoveX(self.transform, 8, 0.5f);
        trace.push_back("moved@" + std::to_string(Engine::Time::frameCount()));
        auto doomed = Tweens::MoveY(self.transform, 8, 10);
        Tweens::Kill(self.transform);
        // The tween is already dead here. Waiting for it neither hangs nor throws, and the routine
        // goes on one frame later, in frame 6.
        co_await doomed;
        trace.push_back("killed@" + std::to_string(Engine::Time::frameCount()));
    }(*this, trace));
    rt.RunFrames(4);  // the move completes in frame 4's tween step
    EXPECT_TRUE(trace.empty());
    rt.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"moved@5"}));
    rt.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"moved@5", "killed@6"}));
    EXPECT_FLOAT_EQ(X(), 8);
}

}  // namespace
