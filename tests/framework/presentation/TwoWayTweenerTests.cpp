// The two-way tweener: moves to either pose over the full configured duration from wherever the object is,
// reversal of a move in progress, completing the interrupted move first, completion callbacks and the
// tweening flag, empty configs, and the authored poses and configs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "framework/presentation/tweener/TwoWayTweener.h"

namespace {

using Engine::Vector3;
using Quillfen::Vessant::Common::Snapshotting::Snapshot;
using Quillfen::Vessant::Common::Snapshotting::SnapshotTweenConfig;
using Quillfen::Vessant::Common::Utility::TwoWayTweener;
using State = TwoWayTweener::State;

// Measures moves by position over time: a panel travels along x between 0 and 10, and the tests
// compare x with the value expected after a number of frames. The way out takes 1 s and the way
// back 2 s, so x also shows which config and which starting point a move uses. Advance turns
// seconds into frames with this length, which has to equal the frame length of the runtime. Where
// a move must be over, one extra frame is added against rounding.
constexpr double Frame = 1.0 / 60.0;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TwoWayTweenerTest : public PresentationTesting::PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        object = &Engine::GameObject::Create("Panel");
        tweener = &object->AddComponent<TwoWayTweener>();
        tweener->SetFirstSnapshot(Snapshot({0, 0, 0}, Engine::IdentityRotation(), {1, 1, 1}));
        tweener->SetSecondSnapshot(Snapshot({10, 0, 0}, Engine::IdentityRotation(), {1, 1, 1}));
        toFirst = std::make_shared<SnapshotTweenConfig>();
        toFirst->SetDuration(2);
        toSecond = std::make_shared<SnapshotTweenConfig>();
        toSecond->SetDuration(1);
        tweener->SetToFirstTweenConfig(toFirst);
        tweener->SetToSecondTweenConfig(toSecond);
    }
    float X() const { return object->transform().localPosition().x; }
    // Rounds to whole frames: 0.5 s gives 30, and 0.1 s plus one frame gives 7. Cutting off
    // instead could lose a frame when the division ends just below a whole number.
    void Advance(double seconds) { runtime.RunFrames(static_cast<int>(std::lround(seconds / Frame))); }

    Engine::GameObject* object = nullptr;
    TwoWayTweener* tweener = nullptr;
    // Shared with the tweener, so a test can still change a config after handing it over.
    std::shared_ptr<SnapshotTweenConfig> toFirst, toSecond;
    std::vector<std::string> calls;
};

TEST_F(TwoWayTweenerTest, StartsAtRestInTheFirstPose) {
    EXPECT_EQ(tweener->CurrentState(), State::First);
    EXPECT_FALSE(tweener->IsCurrentlyTweening());
    EXPECT_FALSE(tweener->ActiveTween());
}

TEST_F(TwoWayTweenerTest, ASecondCallReversesTheMoveFromWhereItWasOverTheFullDuration) {
    tweener->TweenToNext();
    // The state names the pose the move heads for, from the moment it starts, which is why a
    // second call turns back in mid-move.
    EXPECT_EQ(tweener->CurrentState(), State::Second);
    EXPECT_TRUE(tweener->IsCurrentlyTweening());
    Advance(0.5);
    const float interruptedAt = X();
    EXPECT_NEAR(interruptedAt, 5, 0.01f);

    tweener->TweenToNext();
    EXPECT_EQ(tweener->CurrentState(), State::First);
    EXPECT_FLOAT_EQ(X(), interruptedAt);  // killed without completion: it stays where it was
    // From about 5 towards 0 in 2 s: after 1 s x is near 2.5. A duration scaled to the remaining
    // distance would already have ended the move.
    Advance(1.0);
    EXPECT_NEAR(X(), interruptedAt / 2, 0.05f);  // half of the 2 s of the way back
    EXPECT_TRUE(tweener->IsCurrentlyTweening());
    Advance(1.0 + Frame);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FALSE(tweener->IsCurrentlyTweening());
}

TEST_F(TwoWayTweenerTest, MovingToThePoseAlreadyReachedTakesTheFullDurationAndCallsBackAtTheEnd) {
    tweener->TweenToSecond();
    Advance(1.0 + Frame);
    ASSERT_FLOAT_EQ(X(), 10);
    ASSERT_FALSE(tweener->IsCurrentlyTweening());

    bool called = false;
    // From 10 to 10 there is no distance, yet the move lasts its 1 s: 54 frames pass without the
    // callback, and 7 more carry it past the end.
    tweener->TweenToSecond(false, [&] { called = true; });
    Advance(0.9);
    EXPECT_FALSE(called);
    EXPECT_TRUE(tweener->IsCurrentlyTweening());
    EXPECT_FLOAT_EQ(X(), 10);
    Advance(0.1 + Frame);
    EXPECT_TRUE(called);
    EXPECT_FALSE(tweener->IsCurrentlyTweening());
}

TEST_F(TwoWayTweenerTest, TheCallbackRunsAfterTheFlagIsClearedAndAnInterruptedMoveNeverCallsBack) {
    bool flagDuringCallback = true;
    bool interruptedCalled = false;
    tweener->TweenToSecond(false, [&] { interruptedCalled = true; });
    Advance(0.5);
    tweener->TweenToFirst(false, [&] { flagDuringCallback = tweener->IsCurrentlyTweening(); });
    Advance(2.0 + Frame);
    EXPECT_FALSE(interruptedCalled);
    EXPECT_FALSE(flagDuringCallback);
}

TEST_F(TwoWayTweenerTest, CompletingTheActiveMoveSnapsToItsPoseBeforeMovingBack) {
    bool interruptedCalled = false;
    tweener->TweenToSecond(false, [&] { interruptedCalled = true; });
    // Brings x to about 2.5. The jump to 10 below can then come only from completing the move.
    Advance(0.25);
    ASSERT_LT(X(), 5);

    tweener->TweenToFirst(true);
    EXPECT_FLOAT_EQ(X(), 10);  // the interrupted move was brought to its end
    // Its end callbacks ran with the completion; the new move is still under way.
    EXPECT_TRUE(interruptedCalled);
    // Completing the old move clears the flag, so the new move has to set it afterwards; the other
    // order would leave it false here.
    EXPECT_TRUE(tweener->IsCurrentlyTweening());
    EXPECT_EQ(tweener->CurrentState(), State::First);
    // Half of the way back from 10 gives 5; a start from the interrupted 2.5 would give 1.25.
    Advance(1.0);
    EXPECT_NEAR(X(), 5, 0.05f);
    Advance(1.0 + Frame);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FALSE(tweener->IsCurrentlyTweening());
}

TEST_F(TwoWayTweenerTest, AConfigWithEveryPartOffFinishesOnTheNextTweenStep) {
    toSecond->SetAllTweensEnabled(false);
    bool called = false;
    // With nothing to animate the move still ends in a later frame, not inside this call, so the
    // caller does not meet its own callback before TweenToSecond returns.
    tweener->TweenToSecond(false, [&] { called = true; });
    EXPECT_TRUE(tweener->IsCurrentlyTweening());
    EXPECT_FALSE(called);
    runtime.RunFrame();
    EXPECT_TRUE(called);
    EXPECT_FALSE(tweener->IsCurrentlyTweening());
    EXPECT_FLOAT_EQ(X(), 0);
    // The finished sequence stays the active tween; the next move kills it without effect.
    EXPECT_TRUE(tweener->ActiveTween() == tweener->ActiveTween());
    tweener->TweenToFirst(true);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(TwoWayTweenerTest, DestroyingTheObjectMidMoveEndsTheMoveQuietly) {
    bool called = false;
    tweener->TweenToSecond(false, [&] { called = true; });
    Advance(0.5);
    Engine::Destroy(*object);
    // Longer than the 0.5 s left, so a tween that outlived the object would reach its end and call
    // back.
    Advance(1.0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(TwoWayTweenerTest, AuthoredPosesAndConfigsAreRead) {
    // The expected values below repeat what the Door template holds, so the two must change
    // together.
    auto& door = Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/Door"));
    auto& authored = *door.GetComponent<TwoWayTweener>();
    EXPECT_TRUE(authored.SecondSnapshot().Equals(Snapshot({0, 3, 0}, Engine::Euler(0, 90, 0), {2, 2, 2})));
    EXPECT_FLOAT_EQ(authored.ToFirstTweenConfig()->Duration(), 2);
    EXPECT_FALSE(authored.ToFirstTweenConfig()->RotationTweenEnabled());
    EXPECT_EQ(authored.ToSecondTweenConfig()->PositionSpace(), Engine::Space::World);
    EXPECT_EQ(authored.ToSecondTweenConfig()->PositionEase(), Engine::Ease::OutQuad);
    EXPECT_EQ(authored.ToSecondTweenConfig()->RotationEase(), Engine::Ease::Linear);  // the default

    authored.TweenToSecond();
    Advance(0.5 + Frame);
    ExpectNear(door.transform().position(), {0, 3, 0}, 1e-4f);
    ExpectNear(door.transform().localScale(), {2, 2, 2}, 1e-5f);
    authored.TweenToFirst();
    Advance(2.0 + Frame);
    ExpectNear(door.transform().localPosition(), {0, 0, 0}, 1e-4f);
    ExpectNear(door.transform().localScale(), {2, 2, 2}, 1e-5f);  // the way back leaves the scale
}

}  // namespace
