// Optional per-phase timing of the frame, for benchmarks and profiling overlays: while a record is
// attached to the runtime, every frame fills it with the thread CPU time spent in each phase.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>

namespace Engine {

// The phases of one frame in frame order. Trigger callbacks run inside the physics step; their time is
// charged to them alone, not to the step. Physics queries count for the callback that makes them.
enum class FramePhase {
    Clock,          // clock advance and the frame's bookkeeping
    SceneRequests,  // scene requests of the previous frame complete
    Input,          // input events dispatched
    Start,          // Start of behaviours that have not started
    FixedUpdate,    // FixedUpdate of every fixed step
    Physics,        // the physics steps: transform sync, simulation, trigger pair tracking
    Triggers,       // trigger enter/stay/exit callbacks
    Update,
    Routines,  // routines resumed
    Tweens,
    Animation,  // animation controllers and their events
    LateUpdate,
    Render,
    Destroy,  // deferred destructions and the end of the frame
    Count
};

inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::Count);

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
