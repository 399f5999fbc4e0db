// Routines: each wait kind, nesting, stopping, death with the host, the synchronous first step, errors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/services/Log.h"
#include "support/HeadlessRuntime.h"

namespace {

// Starts coroutines on a host behaviour, runs a known number of frames and compares the trace of
// "label@frame" entries with the expected one. Each test begins with frame 1 already done, so what
// a routine does inside StartRoutine is marked @1 and the first frame run by the test is 2. The
// expected numbers rest on 60 frames a second: a timed wait resumes in the first frame that
// reaches its deadline, so 0.05 s started in frame 1 ends in frame 4.
struct Host : Engine::Behaviour {};

std::vector<std::string> trace;

// Adds the current frame number to the label, so one comparison checks both the order and the
// timing.
void Mark(const std::string& what) {
    trace.push_back(what + "@" + std::to_string(Engine::Time::frameCount()));
}

struct RoutineTest : ::testing::Test {
    // Must stay the first member: members are initialised in declaration order, and rt and host
    // below need the running runtime.
    Testing::HeadlessRuntime headless;
    Engine::Runtime& rt = headless.runtime;
    Host& host = Engine::GameObject::Create("host").AddComponent<Host>();
    void SetUp() override {
        trace.clear();
        rt.RunFrames(1);  // frame 1 done: routines below start in "frame 1"
    }
};

Engine::Routine Waits() {
    Mark("start");
    co_await Engine::NextFrame();
    Mark("next");
    // Resumed in frame 2, so the six frames lead to frame 8.
    co_await Engine::WaitSeconds(0.1f);  // 6 frames at 60 Hz
    Mark("seconds");
    co_await Engine::WaitUntil([] { return Engine::Time::frameCount() >= 12; });
    Mark("until");
}

TEST_F(RoutineTest, EachWaitResumesOnTime) {
    host.StartRoutine(Waits());
    EXPECT_EQ(trace, (std::vector<std::string>{"start@1"}));  // first step inside StartRoutine
    rt.RunFrames(12);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@1", "next@2", "seconds@8", "until@12"}));
    EXPECT_EQ(rt.activeRoutineCount(), 0u);
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScale) {
    // Game time stands still, so the WaitSeconds routine never gets to its mark, while 0.05 s of
    // real time pass in 3 frames.
    Engine::Time::SetTimeScale(0);
    host.StartRoutine([]() -> Engine::Routine {
        co_await Engine::WaitSeconds(0.05f);
        Mark("game");
    }());
    host.StartRoutine([]() -> Engine::Routine {
        co_await Engine::WaitRealtime(0.05f);
        Mark("real");
    }());
    rt.RunFrames(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"real@4"}));
}

Engine::Routine Inner(bool wait) {
    Mark("inner");
    if (wait) co_await Engine::NextFrame();
    Mark("inner-end");
}

Engine::Routine Outer(bool wait) {
    Mark("outer");
    co_await Inner(wait);
    Mark("outer-end");
}

TEST_F(RoutineTest, NestedRoutineWithoutWaitCostsNoFrame) {
    host.StartRoutine(Outer(false));
    // No frame has run since the start: the inner routine and the rest of the outer one all finish
    // inside StartRoutine.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer@1", "inner@1", "inner-end@1", "outer-end@1"}));
}

TEST_F(RoutineTest, NestedRoutineWaitsThenCallerGoesOn) {
    host.StartRoutine(Outer(true));
    rt.RunFrames(2);
    // The outer routine goes on in frame 2, the same frame in which the inner one ends, without
    // waiting for another.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer@1", "inner@1", "inner-end@2", "outer-end@2"}));
}

// Has no end of its own, so it disappears from the trace only when something stops it.
Engine::Routine Forever(const char* name) {
    for (;;) {
        Mark(name);
        co_await Engine::NextFrame();
    }
}

TEST_F(RoutineTest, StopOneOrAll) {
    auto a = host.StartRoutine(Forever("a"));
    host.StartRoutine(Forever("b"));
    rt.RunFrames(1);
    host.StopRoutine(a);
    rt.RunFrames(1);
    host.StopAllRoutines();
    rt.RunFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@1", "a@2", "b@2", "b@3"}));
}

TEST_F(RoutineTest, RoutinesDieWithDeactivatedOrDestroyedHostButNotWhenDisabled) {
    auto& other = Engine::GameObject::Create("other").AddComponent<Host>();
    host.StartRoutine(Forever("h"));
    other.StartRoutine(Forever("o"));
    host.SetEnabled(false);  // disabling the component keeps its routines
    rt.RunFrames(1);
    host.gameObject().SetActive(false);
    Engine::Destroy(other.gameObject());
    rt.RunFrames(1);
    // Reactivating the object does not bring its routine back: no "h" entry follows for frame 4.
    host.gameObject().SetActive(true);
    rt.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"h@1", "o@1", "h@2", "o@2"}));
    EXPECT_EQ(rt.activeRoutineCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithError) {
    Engine::LogCapture log;
    host.gameObject().SetActive(false);
    auto handle = host.StartRoutine(Forever("x"));
    EXPECT_FALSE(handle);
    // Forever marks its name as its very first step, so an empty trace shows that the refused
    // routine did not run at all.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "Coroutine couldn't be started because the the game object 'host' is inactive!"));
}

// With nested set, the outer routine waits until frame 2 and awaits a second one, which throws in
// frame 3; the exception then passes through the outer co_await.
Engine::Routine Throws(bool nested) {
    Mark("before");
    co_await Engine::NextFrame();
    if (nested) co_await Throws(false);
    throw Engine::Exception("routine failed");
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    Engine::LogCapture log;
    host.StartRoutine(Throws(true));
    host.StartRoutine(Forever("f"));
    rt.RunFrames(3);
    // One entry, although the exception went through two routines.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "routine failed"), 1u);
    EXPECT_EQ(trace, (std::vector<std::string>{"before@1", "f@1", "before@2", "f@2", "f@3", "f@4"}));
    EXPECT_EQ(rt.activeRoutineCount(), 1u);
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    Engine::RoutineHandle self;
    // The handle is assigned only after the first step has run, so the routine has to wait once
    // before it uses me. Host and handle are passed as parameters because the lambda is a
    // temporary: captures would be gone when the routine resumes, while these references lead to
    // objects that outlive it.
    self = host.StartRoutine([](Host& h, Engine::RoutineHandle& me) -> Engine::Routine {
        Mark("run");
        co_await Engine::NextFrame();
        h.StopRoutine(me);
        Mark("after-stop");  // stopping takes effect at the next wait
        co_await Engine::NextFrame();
        Mark("never");
    }(host, self));
    rt.RunFrames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"run@1", "after-stop@2"}));
}

// Takes both arguments by value, so they live in the coroutine's own frame and not in the caller's
// temporaries, which are gone by the time it resumes.
Engine::Routine Labelled(std::string label, Engine::WaitAwaiter wait) {
    co_await std::move(wait);
    Mark(label);
}

TEST_F(RoutineTest, RoutinesDueInOneFrameResumeInStartOrderWhateverTheyWaitFor) {
    // All three are due in frame 4; the clock waits come out of their queue in start order, not in the
    // order of their deadlines, and the condition is checked at its turn, after the ones before it ran.
    bool flag = false;
    // 0.045 s is 2.7 frames and the 0.04 s below is 2.4; both round up to 3 and so fall due in
    // frame 4.
    host.StartRoutine(Labelled("late-deadline", Engine::WaitSeconds(0.045f)));
    host.StartRoutine([](bool& f) -> Engine::Routine {
        co_await Engine::WaitSeconds(0.04f);
        f = true;
        Mark("sets-flag");
    }(flag));
    host.StartRoutine(Labelled("until-flag", Engine::WaitUntil([&] { return flag; })));
    host.StartRoutine(Labelled("real", Engine::WaitRealtime(0.04f)));
    rt.RunFrames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"late-deadline@4", "sets-flag@4", "until-flag@4", "real@4"}));
}

struct StartsZeroWaitsInUpdate : Engine::Behaviour {
    bool started = false;
    void Update() override {
        // Starts the two routines in the first Update only; later calls return here.
        if (std::exchange(started, true)) return;
        StartRoutine(Labelled("zero", Engine::WaitSeconds(0)));
        StartRoutine(Labelled("zero-real", Engine::WaitRealtime(0)));
    }
};

TEST_F(RoutineTest, AZeroWaitStartedDuringAFrameResumesInTheNextFrame) {
    Engine::GameObject::Create("starter").AddComponent<StartsZeroWaitsInUpdate>();
    rt.RunFrames(1);
    EXPECT_TRUE(trace.empty());
    rt.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"zero@3", "zero-real@3"}));
}

TEST_F(RoutineTest, AStoppedTimedWaitNeverResumesNorWakesTheRoutineThatTakesItsPlace) {
    auto first = host.StartRoutine(Labelled("stopped", Engine::WaitSeconds(0.05f)));
    // The stopped wait would have been due in frame 4 and the successor is due in frame 7 (5.4
    // frames, rounded up), so a leftover deadline that woke the slot would show as successor@4.
    host.StopRoutine(first);
    // The next routine reuses the stopped one's slot, with a later deadline.
    host.StartRoutine(Labelled("successor", Engine::WaitSeconds(0.09f)));
    rt.RunFrames(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"successor@7"}));
    EXPECT_EQ(rt.activeRoutineCount(), 0u);
}

TEST_F(RoutineTest, ManyRoutinesStoppedWhileWaitingDoNotDisturbTheOnesAfterThem) {
    // Leaves 1000 stopped waits behind over 20 frames, so the survivor starts in frame 21 and,
    // after 1.2 frames rounded up to 2, resumes in frame 23.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i) host.StartRoutine(Labelled("never", Engine::WaitSeconds(1000.f)));
        host.StopAllRoutines();
        rt.RunFrames(1);
    }
    auto& survivor = Engine::GameObject::Create("survivor").AddComponent<Host>();
    survivor.StartRoutine(Labelled("survivor", Engine::WaitSeconds(0.02f)));
    rt.RunFrames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"survivor@23"}));
    EXPECT_EQ(rt.activeRoutineCount(), 0u);
}

}  // namespace
