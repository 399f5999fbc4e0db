// The frame clock's limits: a frame runs a bounded number of fixed steps whatever the step and the time
// scale, and the time scale stays within its range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/runtime/Time.h"
#include "support/HeadlessRuntime.h"

namespace {

TEST(Clock, AFrameRunsAtMostTheFixedStepsOfItsLongestLengthAndDropsTheBacklog) {
    struct Case {
        float fixedDeltaTime;
        float timeScale;
        int maxSteps;
    };
    const Case cases[] = {
        {0.02f, 1, 17},      // 1/3 s of 20 ms steps
        {0.02f, 10, 167},    // a faster game gets the steps of its scaled frame
        {1e-30f, 1, 10000},  // the ceiling
        {0.0f, 1, 10000},   {-1.0f, 1, 10000}, {0.5f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixedDeltaTime << " at scale " << c.timeScale);
        Testing::HeadlessRuntime headless;
        auto& clock = headless.runtime.clock();
        clock.fixedDeltaTime = c.fixedDeltaTime;
        clock.timeScale = c.timeScale;
        EXPECT_EQ(Engine::MaxFixedStepsPerFrame(clock), c.maxSteps);
        headless.runtime.RunFrames(3);  // ends, however small the step
        if (c.fixedDeltaTime > 0) {
            EXPECT_LE(clock.fixedTime, clock.gameTime + 1e-9);
        }
    }
    // A long frame at a high time scale still runs all its steps when they fit: 0.9 s of game time.
    auto options = Testing::BareOptions();
    options.headlessFrameLength = 0.3;
    Engine::Runtime runtime(options);
    runtime.Startup();
    runtime.clock().timeScale = 3;
    runtime.RunFrames(1);
    EXPECT_NEAR(runtime.clock().fixedTime, 0.9, 1e-5);
}

TEST(Clock, TheTimeScaleStaysWithinZeroAndItsMaximum) {
    Testing::HeadlessRuntime headless;
    struct Case {
        float asked;
        float kept;
    };
    for (const Case& c : {Case{0.5f, 0.5f}, Case{-2, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                          Case{1e30f, Engine::MaximumTimeScale}, Case{100, 100}}) {
        Engine::Time::SetTimeScale(c.asked);
        EXPECT_EQ(Engine::Time::timeScale(), c.kept) << c.asked;
    }
}

}  // namespace
