// The timed routines of every behaviour: started, stepped once per frame in the order they were started,
// stopped one by one or all of one host. Each host's routines form a list of their own, so stopping them
// costs what that host has, not what the whole game has.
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
        std::uint64_t id = 0;  // the handle: a serial number above the slot index
        Behaviour* host = nullptr;
        Routine::Handle root;
        bool stopped = true;
        bool resuming = false;  // inside its own resume: its frame must not be destroyed yet
        std::uint32_t previousOfHost = kNone;
        std::uint32_t nextOfHost = kNone;
    };

    // Resumes the entry's innermost routine; false when the entry is done or was stopped meanwhile.
    void Resume(std::uint32_t slot, Routine::Handle current);
    bool IsReady(const RoutineWait& wait) const;
    // Marks the entry stopped, takes it off its host's list and destroys its frame unless it is running.
    void Finish(std::uint32_t slot);
    void ReportError(std::uint32_t slot);
    void LinkToHost(std::uint32_t slot);
    void UnlinkFromHost(std::uint32_t slot);
    std::uint32_t SlotOf(RoutineHandle handle) const;

    const Clock& _clock;
    std::vector<Entry> _entries;        // slots, reused once off the step order
    std::vector<std::uint32_t> _order;  // slots in start order; finished ones are dropped after a step
    std::vector<std::uint32_t> _free;
    std::uint64_t _serial = 0;
    std::size_t _activeCount = 0;
    int _resumeDepth = 0;
};

}  // namespace Engine
