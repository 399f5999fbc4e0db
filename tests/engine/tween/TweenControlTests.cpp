// Options and control of single tweens: delay, start values, speed-based durations, relative ends,
// snapping, loops, custom curves, time scale, callbacks, kill, complete and rewind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/data/AnimationCurve.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

namespace {

using Engine::Ease;
using Engine::TweenRef;
using Engine::Tweens;
using Engine::Vector3;
using Testing::Near;

using TweenControl = Testing::CubeMoveTest;

// Steps a headless runtime in frames of an eighth of a second and checks values, handle state and
// the order of callbacks after a chosen number of frames. Many tests share the fixture's MoveX8, a
// linear move to x = 8 that logs start, step, complete and kill in events; from x = 0 every played
// frame adds exactly 1. Options are set before the first frame runs, because start values and
// speed-based durations are settled when play begins, not when the tween is made. Handles are also
// used after their tween has died, to pin down what they still answer.
TEST_F(TweenControl, StartValuesAreTakenWhenTheDelayEnds) {
    auto tween = MoveX8().SetDelay(0.5f);
    transform.SetPosition({2, 0, 0});
    rt.RunFrames(2);  // half the delay
    EXPECT_EQ(X(), 2);
    EXPECT_TRUE(events.empty());
    transform.SetPosition({4, 0, 0});  // moved during the delay: the tween starts from here
    rt.RunFrames(2);                   // the delay ends: start values taken, nothing played yet
    EXPECT_EQ(X(), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    rt.RunFrames(4);
    // Halfway from 4 to 8. A start value taken at creation (0) or early in the delay (2) would
    // give 4 or 5 here.
    EXPECT_FLOAT_EQ(X(), 6);
    rt.RunFrames(3);
    EXPECT_TRUE(tween.IsActive());
    rt.RunFrames(1);
    EXPECT_FLOAT_EQ(X(), 8);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "complete", "kill"}));
    EXPECT_FALSE(tween.IsActive());
}

// The delay uses 0.0625 s of the 0.125 s frame and the rest is played at 8 units a second, giving
// 0.5. If the leftover were dropped, x would still be 0.
TEST_F(TweenControl, DelayLeftoverWithinAFrameCountsTowardThePlay) {
    MoveX8().SetDelay(0.0625f);  // half a frame
    rt.RunFrames(1);
    EXPECT_FLOAT_EQ(X(), 0.5f);  // the other half frame of play
}

TEST_F(TweenControl, TheDefaultEaseIsOutQuad) {
    Tweens::MoveX(transform, 8, 1);
    rt.RunFrames(4);
    // OutQuad is 1 - (1 - t)^2, so t = 0.5 gives 0.75 and x = 6; a linear tween would be at 4.
    EXPECT_FLOAT_EQ(X(), 8 * 0.75f);
}

TEST_F(TweenControl, ACustomCurveDrivesTheProgress) {
    Tweens::MoveX(transform, 8, 1).SetEase([](float t) { return t * t * t; });
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(X(), 1);
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(X(), 8);
}

// The final value is whatever the curve returns at t = 1, not a forced jump to the target. 4t(1 -
// t) is 1 at t = 0.5, so x touches 8 halfway, and 0 at t = 1, so the finished tween leaves x where
// it began.
TEST_F(TweenControl, ACurveThatEndsAtZeroEndsAtTheStart) {
    Tweens::MoveX(transform, 8, 1).SetEase([](float t) { return 4 * t * (1 - t); });
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(X(), 8);
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(TweenControl, AnAnimationCurvePlugsInAsTheEase) {
    // Flat tangents at both ends: smoothstep, 3t^2 - 2t^3.
    const auto curve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Tweens::MoveX(transform, 8, 1).SetEase(curve);
    rt.RunFrames(2);
    // At t = 0.25: 3 * 0.0625 - 2 * 0.015625 = 0.15625. The curve is symmetric, so t = 0.75 gives
    // 1 - 0.15625 = 0.84375.
    EXPECT_NEAR(X(), 8 * 0.15625f, 1e-4f);
    rt.RunFrames(4);
    EXPECT_NEAR(X(), 8 * 0.84375f, 1e-4f);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(X(), 8);
}

// The last argument is read as units per second: 10 units at speed 4 take 2.5 s. The distance
// needs the start value, which is unknown until play begins, so before the first frame Duration
// returns the raw argument.
TEST_F(TweenControl, SpeedBasedDurationIsDistanceOverSpeed) {
    transform.SetPosition({2, 0, 0});
    auto tween = Tweens::Move(transform, {2, 0, 10}, 4).SetSpeedBased().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(tween.Duration(), 4);  // the speed, until it starts
    rt.RunFrames(1);
    EXPECT_FLOAT_EQ(tween.Duration(), 2.5f);
    EXPECT_TRUE(Near(transform.position(), {2, 0, 0.5f}));
    // 0.125 + 2.25 = 2.375 s have passed after this, one frame short of the end.
    rt.RunFor(2.25);
    EXPECT_TRUE(tween.IsActive());
    rt.RunFrames(1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(Near(transform.position(), {2, 0, 10}));
}

// The distance of a rotation is its angle: 90 degrees at 180 degrees a second take 0.5 s.
TEST_F(TweenControl, SpeedBasedRotationCountsDegrees) {
    auto tween = Tweens::Rotate(transform, {0, 90, 0}, 180).SetSpeedBased();
    rt.RunFrames(1);
    EXPECT_FLOAT_EQ(tween.Duration(), 0.5f);
}

TEST_F(TweenControl, RelativeEndsAreAddedToTheStart) {
    transform.SetPosition({2, 1, 0});
    transform.SetLocalScale({2, 2, 2});
    Tweens::Move(transform, {1, 0, -1}, 1).SetRelative();
    Tweens::Scale(transform, {1, 0, 0}, 1).SetRelative();
    rt.RunFrames(8);
    EXPECT_TRUE(Near(transform.position(), {3, 1, -1}));
    EXPECT_TRUE(Near(transform.localScale(), {3, 2, 2}));
}

// Rounding applies to the value handed to the setter, not to the running progress. The raw values
// rise by 3/8 a frame: 0.375, 0.75, 1.125, 1.5, 1.875, 2.25, 2.625, 3. If each step built on the
// last rounded value, 0.375 would round to 0 every time and the tween would never move.
TEST_F(TweenControl, SnappingRoundsEveryStep) {
    std::vector<float> seen;
    float value = 0;
    Tweens::To([&] { return value; },
               [&](float v) {
                   value = v;
                   seen.push_back(v);
               },
               3, 1)
        .SetEase(Ease::Linear)
        .SetSnapping();
    rt.RunFrames(8);
    EXPECT_EQ(seen, (std::vector<float>{0, 1, 1, 2, 2, 2, 3, 3}));
}

TEST_F(TweenControl, GenericTweensReachTheirEnds) {
    float f = 1;
    Vector3 v{0, 0, 0};
    Tweens::To([&] { return f; }, [&](float x) { f = x; }, 5, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3(4, -4, 8), 0.5f).SetEase(Ease::Linear);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(f, 2);
    EXPECT_TRUE(Near(v, {2, -2, 4}));
    // The vector tween ended at 0.5 s and must hold its end value while the float tween plays on.
    rt.RunFrames(6);
    EXPECT_FLOAT_EQ(f, 5);
    EXPECT_TRUE(Near(v, {4, -4, 8}));
}

TEST_F(TweenControl, ZeroDurationCompletesOnTheFirstStep) {
    MoveX8();
    auto tween = Tweens::MoveY(transform, 3, 0).OnComplete([this] { events.push_back("zero"); });
    EXPECT_TRUE(events.empty());  // nothing happens before the tween step
    rt.RunFrames(1);
    EXPECT_EQ(transform.position().y, 3);
    // MoveX8 was made first, so its start is logged before the other tween completes within the
    // same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "zero"}));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenControl, RestartLoopsReplayFromTheStart) {
    auto tween = MoveX8().SetLoops(3, Engine::LoopType::Restart);
    rt.RunFrames(10);  // 1.25 s: a quarter into the second loop
    EXPECT_FLOAT_EQ(X(), 2);
    // Elapsed and Duration count all loops by default; passing false gives the time within the
    // current loop, 1.25 - 1 = 0.25.
    EXPECT_EQ(tween.CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 1.25f);
    EXPECT_FLOAT_EQ(tween.Elapsed(false), 0.25f);
    EXPECT_FLOAT_EQ(tween.Duration(), 3);
    rt.RunFrames(14);
    EXPECT_FLOAT_EQ(X(), 8);
    // The step callback fires at the end of each loop, the last one included, and before complete.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "step", "step", "complete", "kill"}));
}

TEST_F(TweenControl, YoyoLoopsComeBack) {
    MoveX8().SetLoops(2, Engine::LoopType::Yoyo);
    rt.RunFrames(10);
    // A quarter into the backward loop: 8 - 2 = 6. With an even number of loops the tween finishes
    // at its start value.
    EXPECT_FLOAT_EQ(X(), 6);
    rt.RunFrames(6);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(events.back(), "kill");
}

TEST_F(TweenControl, EndlessLoopsNeverCompleteUntilCompleted) {
    auto tween = MoveX8().SetLoops(-1, Engine::LoopType::Yoyo);
    // 100 frames are 12.5 s, so 12 loops are over and the 13th is halfway. Odd loops run forward,
    // which is why Complete lands on 8 and not on 0.
    rt.RunFrames(100);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
    tween.Complete();  // ends the current loop, the 13th, which runs forward
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FLOAT_EQ(X(), 8);
}

// Complete works at once, with no frame run: it skips the 5 s delay, takes the start values and
// fires the whole callback sequence, start included.
TEST_F(TweenControl, CompleteJumpsToTheEndAndFiresItsCallbacks) {
    auto tween = MoveX8().SetDelay(5);
    tween.Complete();
    EXPECT_FLOAT_EQ(X(), 8);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "complete", "kill"}));
    EXPECT_FALSE(tween.IsActive());
    tween.Complete();  // on a dead handle: nothing
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(TweenControl, KillStopsWhereItIsAndOnlyKillFires) {
    auto tween = MoveX8();
    rt.RunFrames(2);
    tween.Kill();
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "kill"}));
    EXPECT_FALSE(tween);
    // A dead handle converts to false and still answers IsActive, but reaching through the arrow
    // throws.
    EXPECT_THROW(tween->Elapsed(), Engine::NullReferenceError);
}

TEST_F(TweenControl, KillWithCompleteGoesToTheEndFirst) {
    auto tween = MoveX8();
    rt.RunFrames(2);
    tween.Kill(true);
    EXPECT_FLOAT_EQ(X(), 8);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "complete", "kill"}));
}

TEST_F(TweenControl, RewindRestoresTheStartPausedAndRunsTheDelayAgain) {
    transform.SetPosition({1, 0, 0});
    auto tween = Tweens::MoveX(transform, 9, 1).SetEase(Ease::Linear).SetDelay(0.25f);
    rt.RunFrames(6);  // 0.5 s of play
    EXPECT_FLOAT_EQ(X(), 5);
    // Rewind also pauses, so the four frames that follow must not move x. After Play the delay
    // takes two frames again, then two frames of play give 1 + 8 * 0.25 = 3.
    tween.Rewind();
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(tween.Elapsed(), 0);
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(X(), 1);
    tween.Play();
    rt.RunFrames(2);  // the delay again
    EXPECT_FLOAT_EQ(X(), 1);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(X(), 3);
}

TEST_F(TweenControl, WithoutAutoKillACompletedTweenStaysAndCanRestart) {
    auto tween = MoveX8().SetAutoKill(false);
    rt.RunFrames(9);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsPlaying());
    // Restart reuses the start value 0 taken on the first run. Taking it again from x = 8 would
    // leave nothing to move, and x would stay 8 instead of reading 2.
    tween.Restart();
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "complete"}));  // start values kept
    tween.Kill();
    EXPECT_EQ(events.back(), "kill");
}

TEST_F(TweenControl, PauseHoldsAndPlayGoesOn) {
    auto tween = MoveX8();
    rt.RunFrames(2);
    tween.Pause();
    rt.RunFrames(3);
    // The three paused frames are not caught up later: two frames before and two after the pause
    // make 4.
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(X(), 4);
}

TEST_F(TweenControl, TimeScaleStopsGameTimeTweensButNotUnscaledOnes) {
    float scaled = 0, unscaled = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Engine::Time::SetTimeScale(0);
    rt.RunFrames(4);
    EXPECT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // At scale 2 two frames carry 0.5 s of game time, while the unscaled tween gains only 0.25 s.
    Engine::Time::SetTimeScale(2);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
    // The scale is set on Engine::Time and not on these tweens, so it is put back to 1.
    Engine::Time::SetTimeScale(1);
}

// Each blendable adds its own change since its last step instead of setting a position, so the
// three do not overwrite each other. The object has no parent, so the local move adds along the
// same axes as the world ones.
TEST_F(TweenControl, BlendableMovesAddUp) {
    transform.SetPosition({1, 1, 1});
    Tweens::BlendableMoveBy(transform, {4, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::BlendableMoveBy(transform, {2, 2, 0}, 0.5f).SetEase(Ease::InQuad);
    Tweens::BlendableLocalMoveBy(transform, {-1, 0, 0}, 1).SetEase(Ease::OutCubic);
    rt.RunFrames(2);
    // 4 * 0.25 + 2 * InQuad(0.5) - OutCubic(0.25), y: 2 * InQuad(0.5)
    EXPECT_TRUE(Near(transform.position(), {1 + 1 + 0.5f - 0.578125f, 1 + 0.5f, 1}));
    rt.RunFrames(6);
    EXPECT_TRUE(Near(transform.position(), {1 + 4 + 2 - 1, 3, 1}));
}

// The order of creation matters: the absolute move is stepped first and wipes what the blendable
// added before. In frame 4 it sets z = 4 and the blendable adds 2 * 0.125 = 0.25. Stepped the
// other way round, z would be 4.
TEST_F(TweenControl, BlendableMoveRidesOnAnotherMove) {
    Tweens::MoveZ(transform, 8, 1).SetEase(Ease::Linear);
    Tweens::BlendableMoveBy(transform, {0, 0, 2}, 1).SetEase(Ease::Linear);
    rt.RunFrames(4);
    // the absolute move sets z = 4, then the blendable adds only its step since the last frame
    EXPECT_FLOAT_EQ(transform.position().z, 4.25f);
}

TEST_F(TweenControl, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
    Engine::LogCapture log;
    bool completed = false;
    auto tween = MoveX8().OnUpdate([] { throw Engine::Exception("update failed"); }).OnComplete([&] {
        completed = true;
    });
    rt.RunFrames(8);
    EXPECT_TRUE(completed);
    // One error for each of the eight frames: the callback is neither dropped after its first
    // throw nor skipped on the last frame.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "update failed"), 8u);
}

// The zero-length move completes in frame 1 and makes the second tween during that tween step. The
// new tween must wait for frame 2, where 0.125 s of its 0.25 s bring it to 0.5.
TEST_F(TweenControl, TweensMadeInACallbackStartOnTheNextStep) {
    float later = 0;
    Tweens::MoveX(transform, 1, 0).OnComplete([&] {
        Tweens::To([&] { return later; }, [&](float v) { later = v; }, 1, 0.25f).SetEase(Ease::Linear);
    });
    rt.RunFrames(1);
    EXPECT_EQ(later, 0);
    rt.RunFrames(1);
    EXPECT_FLOAT_EQ(later, 0.5f);
}

}  // namespace
