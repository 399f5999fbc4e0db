// Sequences: placement (append, join, insert, intervals), the order of callbacks and nested
// completions, start values taken on arrival, loops, and kill/complete/rewind of the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

namespace {

using Engine::Ease;
using Engine::SequenceRef;
using Engine::TweenRef;
using Engine::Tweens;
using Engine::Vector3;
using Testing::Near;

// Plays tween sequences on a headless runtime and checks where objects stand after a counted
// number of frames. Eight frames make one second, so a frame is 0.125 s and expected positions
// follow by arithmetic. Tests build a sequence, advance it with RunFrames, then read the transform
// or the trace, where callbacks leave their label and frame number. Members are initialised in
// declaration order, so headless must stay first: rt refers into it, and the cube is created after
// it.
struct SequenceTest : ::testing::Test {
    Testing::TweenRuntime headless;
    Engine::Runtime& rt = headless.runtime;
    Engine::Transform& transform = Engine::GameObject::Create("cube").transform();
    std::vector<std::string> trace;

    // The frame number is read when the callback runs, not when it is made, so Mark("x") run in
    // frame 2 records "x@2". The callback holds a pointer to the fixture and must not outlive it.
    std::function<void()> Mark(std::string what) {
        return [this, what] { trace.push_back(what + "@" + std::to_string(Engine::Time::frameCount())); };
    }
    // Makes progress proportional to time, so positions can be worked out from the frame count.
    // With OutQuad, a move would already be three quarters done at half its time.
    TweenRef Linear(TweenRef tween) { return tween.SetEase(Ease::Linear); }
};

TEST_F(SequenceTest, AppendedMovesRunInTurnEachFromWhereTheLastEnded) {
    auto sequence = Tweens::Sequence()
                        .Append(Linear(Tweens::MoveX(transform, 4, 1)))
                        .Append(Linear(Tweens::MoveY(transform, 2, 0.5f)))
                        .Append(Linear(Tweens::Move(transform, {0, 0, 0}, 1)));
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
    rt.RunFrames(4);
    EXPECT_TRUE(Near(transform.position(), {2, 0, 0}));
    // Ten frames in all: the first move ended at 1 s, and the second is 0.25 s into its 0.5 s, so
    // y is 1 of 2.
    rt.RunFrames(6);  // 1.25 s
    EXPECT_TRUE(Near(transform.position(), {4, 1, 0}));
    rt.RunFrames(6);  // 2 s: halfway back from (4, 2, 0), the start taken on arrival
    EXPECT_TRUE(Near(transform.position(), {2, 1, 0}));
    rt.RunFrames(4);
    EXPECT_TRUE(Near(transform.position(), {0, 0, 0}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, JoinAndInsertPlaceTweensOnParallelTracks) {
    auto& other = Engine::GameObject::Create("other").transform();
    float value = 0;
    auto sequence =
        Tweens::Sequence()
            .Append(Linear(Tweens::MoveX(transform, 4, 1)))
            .Join(Linear(Tweens::MoveX(other, 2, 0.5f)))
            .Insert(0.75f, Linear(Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 2)));
    // The inserted tween starts at 0.75 s and lasts 2 s, ending at 2.75 s, well after the appended
    // move's 1 s.
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.75f);  // the longest track
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(transform.position().x, 1);
    EXPECT_FLOAT_EQ(other.position().x, 1);
    // At 0.25 s the inserted tween has not begun, so its setter has left the value alone.
    EXPECT_EQ(value, 0);
    rt.RunFrames(8);  // 1.25 s
    EXPECT_FLOAT_EQ(transform.position().x, 4);
    EXPECT_FLOAT_EQ(other.position().x, 2);
    // 0.5 s into a 2 s tween from 0 to 1.
    EXPECT_FLOAT_EQ(value, 0.25f);
    rt.RunFrames(12);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, CallbacksAndNestedCompletionsComeInTimelineOrder) {
    Tweens::Sequence()
        .AppendCallback(Mark("begin"))
        .Append(Linear(Tweens::MoveX(transform, 4, 0.25f)).OnComplete(Mark("first done")))
        .AppendCallback(Mark("after first"))
        .AppendInterval(0.5f)
        .AppendCallback(Mark("after interval"))
        .Append(Linear(Tweens::MoveX(transform, 0, 0.25f)).OnStart(Mark("second starts")))
        .InsertCallback(0.5f, Mark("inserted"))
        .OnStart(Mark("sequence starts"))
        .OnComplete(Mark("sequence done"));
    // The timeline ends at 1 s, in frame 8. The two extra frames would expose a callback that
    // fires again after the end.
    rt.RunFrames(10);
    // The first move ends at 0.25 s (frame 2), and its completion comes before the callback
    // appended behind it. The interval runs on to 0.75 s (frame 6), while the inserted callback
    // keeps its absolute time of 0.5 s (frame 4), although it was added last.
    EXPECT_EQ(trace, (std::vector<std::string>{"sequence starts@1", "begin@1", "first done@2",
                                               "after first@2", "inserted@4", "after interval@6",
                                               "second starts@6", "sequence done@8"}));
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnItsFirstStep) {
    auto sequence = Tweens::Sequence().OnComplete(Mark("done"));
    // Building the sequence runs nothing; completion waits for the first frame, even with no
    // duration to play.
    EXPECT_TRUE(trace.empty());
    rt.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"done@1"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ANestedDelayShiftsItsTweenOnTheTimeline) {
    auto sequence = Tweens::Sequence()
                        .Append(Linear(Tweens::MoveX(transform, 4, 0.5f)).SetDelay(0.5f))
                        .AppendCallback(Mark("end"));
    // The delay counts towards the length: 0.5 s of waiting plus 0.5 s of moving, which also puts
    // the appended callback at 1 s.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1);
    rt.RunFrames(4);
    EXPECT_EQ(transform.position().x, 0);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(transform.position().x, 2);
    rt.RunFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"end@8"}));
}

TEST_F(SequenceTest, KillingTheSequenceKillsWhatItHolds) {
    auto move = Linear(Tweens::MoveX(transform, 4, 1));
    auto sequence = Tweens::Sequence().Append(move).OnKill(Mark("killed"));
    rt.RunFrames(2);
    sequence.Kill();
    rt.RunFrames(4);
    // Still the value from 0.25 s; had the nested move gone on for the four further frames, x
    // would be 3.
    EXPECT_FLOAT_EQ(transform.position().x, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(trace, (std::vector<std::string>{"killed@2"}));
}

TEST_F(SequenceTest, CompleteRunsEverythingToTheEndInOrder) {
    auto sequence = Tweens::Sequence()
                        .Append(Tweens::MoveX(transform, 4, 1).OnComplete(Mark("x")))
                        .AppendCallback(Mark("between"))
                        .Append(Tweens::MoveY(transform, 3, 1).OnComplete(Mark("y")))
                        .OnComplete(Mark("done"));
    rt.RunFrames(2);
    sequence.Complete();
    EXPECT_TRUE(Near(transform.position(), {4, 3, 0}));
    // No frame passes during Complete, so all entries carry frame 2: nested completions and
    // callbacks run inside the call, in timeline order.
    EXPECT_EQ(trace, (std::vector<std::string>{"x@2", "between@2", "y@2", "done@2"}));
    EXPECT_FALSE(sequence.IsActive());
}

// The second move took (5, 5, 5) as its start on arrival, so the rewind has to get past that to
// the first move's start, (1, 1, 1). Auto-kill is off so that the sequence can still be rewound
// and played again, and ends complete.
TEST_F(SequenceTest, RewindPutsBackTheFirstStartValues) {
    transform.SetPosition({1, 1, 1});
    auto sequence = Tweens::Sequence()
                        .Append(Tweens::Move(transform, {5, 5, 5}, 0.5f))
                        .Append(Tweens::Move(transform, {9, 9, 9}, 0.5f))
                        .Join(Tweens::ScaleUniform(transform, 3, 0.5f))
                        .SetAutoKill(false);
    rt.RunFrames(6);
    sequence.Rewind();
    EXPECT_TRUE(Near(transform.position(), {1, 1, 1}));
    EXPECT_TRUE(Near(transform.localScale(), {1, 1, 1}));
    // A rewound sequence stays paused: these frames must change nothing until Play is called.
    rt.RunFrames(3);
    EXPECT_TRUE(Near(transform.position(), {1, 1, 1}));
    sequence.Play();
    rt.RunFrames(8);
    EXPECT_TRUE(Near(transform.position(), {9, 9, 9}));
    EXPECT_TRUE(sequence.IsComplete());
}

TEST_F(SequenceTest, RestartLoopsReplayTheCallbacksAndStartValues) {
    int calls = 0;
    auto sequence = Tweens::Sequence()
                        .Append(Linear(Tweens::MoveX(transform, 4, 0.5f)))
                        .AppendCallback([&] { ++calls; })
                        .SetLoops(3);
    rt.RunFrames(6);  // 0.75 s: halfway into the second loop
    EXPECT_EQ(calls, 1);
    // Shows that the second loop began again from x = 0. A start value taken afresh at 4 would
    // leave x at 4 throughout.
    EXPECT_FLOAT_EQ(transform.position().x, 2);
    rt.RunFrames(6);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(transform.position().x, 4);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, YoyoSequencesPlayBackThroughTheirCallbacks) {
    auto sequence = Tweens::Sequence()
                        .Append(Linear(Tweens::MoveX(transform, 4, 0.5f)))
                        .AppendCallback(Mark("end"))
                        .Append(Linear(Tweens::MoveY(transform, 4, 0.5f)))
                        .SetLoops(2, Engine::LoopType::Yoyo);
    rt.RunFrames(8);  // forward to the end
    EXPECT_TRUE(Near(transform.position(), {4, 4, 0}));
    rt.RunFrames(2);
    EXPECT_TRUE(Near(transform.position(), {4, 2, 0}));
    rt.RunFrames(6);
    EXPECT_TRUE(Near(transform.position(), {0, 0, 0}));
    EXPECT_EQ(trace, (std::vector<std::string>{"end@4", "end@12"}));
}

// The object goes away at 0.25 s, in the middle of its move. The joined move on the surviving
// transform must still run its full second and the sequence must complete on time, in frame 8.
TEST_F(SequenceTest, ANestedTweenOfADestroyedObjectIsSkipped) {
    auto& doomed = Engine::GameObject::Create("doomed");
    auto sequence = Tweens::Sequence()
                        .Append(Tweens::Move(doomed.transform(), {1, 1, 1}, 0.5f))
                        .Join(Linear(Tweens::MoveX(transform, 4, 1)))
                        .OnComplete(Mark("done"));
    rt.RunFrames(2);
    Engine::DestroyImmediate(doomed);
    rt.RunFrames(6);
    EXPECT_FLOAT_EQ(transform.position().x, 4);
    EXPECT_EQ(trace, (std::vector<std::string>{"done@8"}));
}

TEST_F(SequenceTest, ASequenceCannotChangeOnceStartedNorTakeAStartedTween) {
    Engine::LogCapture log;
    // Runs on its own for a frame, so it has started by the time a sequence is asked to take it.
    auto running = Linear(Tweens::MoveY(transform, 5, 1));
    auto sequence = Tweens::Sequence().Append(Linear(Tweens::MoveX(transform, 1, 1)));
    rt.RunFrames(1);
    sequence.Append(Tweens::MoveZ(transform, 1, 1));
    Tweens::Sequence().Append(running);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "already started"), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "has not started"), 1u);
    // The refused Append has not lengthened the sequence.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1);
    rt.RunFrames(1);
    EXPECT_GT(transform.position().z, 0);  // the rejected tween plays on its own
    // Two frames of a 5 unit, 1 s move: being refused by the sequence did not disturb the running
    // tween.
    EXPECT_FLOAT_EQ(transform.position().y, 1.25f);
}

TEST_F(SequenceTest, SequencesNest) {
    auto inner = Tweens::Sequence()
                     .Append(Linear(Tweens::MoveX(transform, 2, 0.25f)))
                     .Append(Linear(Tweens::MoveX(transform, 4, 0.25f)));
    // The inner sequence is placed as one item of 0.5 s, from 0.25 s to 0.75 s. The callback after
    // it therefore falls in frame 6.
    Tweens::Sequence().AppendInterval(0.25f).Append(inner).AppendCallback(Mark("outer end"));
    rt.RunFrames(4);
    EXPECT_FLOAT_EQ(transform.position().x, 2);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(transform.position().x, 4);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer end@6"}));
}

TEST_F(SequenceTest, ARoutineWaitsForASequence) {
    struct Host : Engine::Behaviour {};
    auto& host = transform.gameObject().AddComponent<Host>();
    // The fixture is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, a temporary that is gone once this
    // statement ends.
    host.StartRoutine([](SequenceTest& self) -> Engine::Routine {
        co_await Tweens::Sequence().AppendInterval(0.25f).AppendCallback(self.Mark("callback"));
        self.Mark("resumed")();
    }(*this));
    rt.RunFrames(3);
    // The sequence ends at 0.25 s in frame 2, and the waiting routine carries on in the frame
    // after.
    EXPECT_EQ(trace, (std::vector<std::string>{"callback@2", "resumed@3"}));
}

}  // namespace
