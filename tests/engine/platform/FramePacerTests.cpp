// Tests of frame pacing: frames start one period apart, a late frame is followed at once without a burst
// to catch up, and a target of 0 or less means the default rate.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/FramePacer.h"

namespace {

struct Presented {
    double now;
    double next;  // the expected start of the next frame
};

void ExpectSchedule(int framesPerSecond, const std::vector<Presented>& frames, const char* name) {
    Engine::FramePacer pacer;
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR(pacer.NextFrameAt(frames[i].now, framesPerSecond), frames[i].next, 1e-9)
            << name << ", frame " << i;
}

TEST(FramePacer, FramesStartOnePeriodApartWhateverTheirOwnLength) {
    ExpectSchedule(50, {{10.000, 10.020}, {10.005, 10.040}, {10.039, 10.060}, {10.060, 10.080}},
                   "quick frames at 50 per second");
}

TEST(FramePacer, ALateFrameIsFollowedAtOnceAndTheScheduleRestartsFromIt) {
    ExpectSchedule(50, {{1.000, 1.020}, {1.100, 1.100}, {1.101, 1.120}, {1.125, 1.140}, {1.150, 1.160}},
                   "late frames");
}

TEST(FramePacer, ATargetOfZeroOrLessMeansTheDefaultRate) {
    const double period = 1.0 / Engine::FramePacer::DefaultFramesPerSecond;
    for (int target : {0, -1}) ExpectSchedule(target, {{2, 2 + period}, {2, 2 + 2 * period}}, "no target");
}

}  // namespace
