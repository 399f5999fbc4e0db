// The timed routines of every behaviour: started, stepped once per frame in the order they were started,
// stopped one by one or all of one host. Each host's routines form a list of their own, so stopping them
// costs what that host has, not what the whole game has. A routine waiting for a clock value sits in a
// timer queue until it is due; only the others (next frame, a condition) are looked at every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/runtime/Routine.h"

namespace Engine {

struct Clock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : _clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine to its first wait; a routine that ends there leaves no entry.
    RoutineHandle Start(Behaviour& host, Routine routine);
    void Stop(Behaviour& host, RoutineHandle handle);
    void StopAll(Behaviour& host);
    // Resumes every routine whose wait is over, in start order.
    void Step();
    // Destroys every routine (the runtime shuts down).
    void Clear();
    std::size_t activeCount() const { return _activeCount; }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Entry {
        std::uint64_t id = 0;  // the handle: a serial number above the slot index, so it grows in start order
        Behaviour* host = nullptr;
        Routine::Handle root;
        bool stopped = true;
        bool resuming = false;  // inside its own resume: its frame must not be destroyed yet
        bool polled = false;    // its wait is checked every step
        bool listed = false;    // on the polled or pending list: its slot is freed when they let go of it
        std::uint32_t timedWaits = 0;  // counts its timed waits: a timer of an earlier one is stale
        std::uint32_t previousOfHost = kNone;
        std::uint32_t nextOfHost = kNone;
    };
    struct Timer {
        double until;
        std::uint64_t id;
        std::uint32_t slot;
        std::uint32_t wait;  // the entry's timedWaits when queued
        // Earliest first, in start order among equals (std heaps keep the greatest on top).
        bool operator<(const Timer& other) const {
            return until > other.until || (until == other.until && id > other.id);
        }
    };

    // Resumes the entry's innermost routine, then files its next wait.
    void Resume(std::uint32_t slot, Routine::Handle current);
    bool IsReady(const RoutineWait& wait) const;
    // Files a suspended routine by what it waits for: in a timer queue or on the polled list.
    void Schedule(std::uint32_t slot);
    // Moves the timers due at `now` (and begun in an earlier frame) to the due list.
    void CollectDue(std::vector<Timer>& queue, double now);
    bool IsCurrent(const Timer& timer) const;
    // Joins the pending slots to the polled list, in start order.
    void MergePending();
    // Marks the entry stopped, takes it off its host's list and destroys its frame unless it is running.
    void Finish(std::uint32_t slot);
    void ReportError(std::uint32_t slot);
    void LinkToHost(std::uint32_t slot);
    void UnlinkFromHost(std::uint32_t slot);
    std::uint32_t SlotOf(RoutineHandle handle) const;

    const Clock& _clock;
    std::vector<Entry> _entries;          // slots, reused once finished and off the lists
    std::vector<std::uint32_t> _polled;   // slots with a polled wait, in start order
    std::vector<std::uint32_t> _pending;  // slots that began a polled wait since the last merge
    std::vector<Timer> _gameTimers;       // heap of waits for game time
    std::vector<Timer> _realTimers;       // heap of waits for real time
    std::vector<Timer> _due;              // scratch of a step, in start order
    std::vector<std::uint32_t> _free;
    std::uint64_t _serial = 0;
    std::size_t _activeCount = 0;
};

}  // namespace Engine
