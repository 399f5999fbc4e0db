// Optional per-phase timing of the frame, for benchmarks and profiling overlays: while a record is
// attached to the runtime, every frame fills it with the thread CPU time spent in each phase.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>

#include "engine/runtime/FrameOrder.h"

namespace Engine {

// What one frame cost, phase by phase (seconds of the main thread's CPU time, so a busy machine does
// not count the waits for a core). The runtime overwrites it at the start of each frame.
struct FramePhaseTimes {
    std::array<double, kFramePhaseCount> seconds{};
    int fixedSteps = 0;

    double operator[](FramePhase phase) const { return seconds[static_cast<std::size_t>(phase)]; }
    double Total() const {
        double total = 0;
        for (double s : seconds) total += s;
        return total;
    }
    // The behaviours' own callbacks: Start, FixedUpdate, trigger callbacks, Update and LateUpdate.
    double GameplayCallbacks() const {
        return (*this)[FramePhase::Start] + (*this)[FramePhase::FixedUpdate] + (*this)[FramePhase::Triggers] +
               (*this)[FramePhase::Update] + (*this)[FramePhase::LateUpdate];
    }
};

// CPU time of the calling thread in seconds.
inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

}  // namespace Engine
