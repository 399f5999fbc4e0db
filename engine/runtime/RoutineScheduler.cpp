/*
 * Keeps every started routine in a reusable slot and resumes it when its wait is over. Start runs
 * a routine at once up to its first wait; Schedule then files it either in a heap of timers
 * ordered by deadline or on a list polled every frame. Step takes what is ready from both and
 * resumes it in start order, and Finish ends a routine and frees its slot. Resumed code and
 * destructors may start or stop routines at any of these points, so entries are looked up again by
 * slot after such calls.
 */
#include "engine/runtime/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/runtime/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

namespace Engine {

namespace {
void ReportRoutineError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    // On this early return the unstarted coroutine is destroyed along with the `routine`
    // parameter.
    if (!host.IsAlive() || !host.gameObject().activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '{}' is inactive!",
                   host.name());
        return {};
    }
    Routine::Handle root = routine.Release();
    if (!root) return {};
    std::uint32_t slot;
    if (_free.empty()) {
        slot = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back();
    } else {
        slot = _free.back();
        _free.pop_back();
    }
    Entry& entry = _entries[slot];
    entry = Entry{};
    // The serial fills the high 32 bits and the slot the low ones: serial 3 in slot 5 gives
    // 0x300000005. Comparing ids therefore compares start order, and a reused slot gets a new id
    // that old handles and timers do not match.
    entry.id = (++_serial << 32) | slot;
    entry.host = &host;
    entry.root = root;
    entry.stopped = false;
    const RoutineHandle handle{entry.id};
    // Linked before the first resume, so that the routine's own body can already stop it through
    // its host.
    LinkToHost(slot);
    ++_activeCount;
    Resume(slot, root);
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t slot, Routine::Handle current) {
    const std::uint64_t id = _entries[slot].id;
    // While this is set, Finish only marks the entry as stopped: a coroutine frame must not be
    // destroyed while it is running. The destruction is made up for below, once resume() has
    // returned.
    _entries[slot].resuming = true;
    current.resume();
    Entry& entry = _entries[slot];  // the resume may have started routines and moved the entries
    entry.resuming = false;
    if (entry.root.done()) {
        // An error in a nested routine is rethrown into its caller, so one found on the root was
        // caught by nobody. It is not reported if the routine was stopped during this resume.
        if (entry.root.promise().error && !entry.stopped) ReportRoutineError(entry.root.promise().error);
        Finish(slot);
    } else if (entry.stopped) {
        Finish(slot);
    }
    // Finishing may have freed the slot and a destructor started another routine in it.
    if (_entries[slot].id == id && !_entries[slot].stopped) Schedule(slot);
}

void RoutineScheduler::Schedule(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    // Only the innermost nested routine is suspended on a wait; its callers are waiting for it to
    // end.
    Routine::Handle current = entry.root;
    while (current.promise().child) current = current.promise().child;
    const RoutineWait& wait = current.promise().wait;
    if (wait.kind == RoutineWait::Kind::GameTime || wait.kind == RoutineWait::Kind::RealTime) {
        entry.polled = false;  // left on the polled list until the step drops it
        auto& queue = wait.kind == RoutineWait::Kind::GameTime ? _gameTimers : _realTimers;
        // The running number ties the timer to this one wait, so a timer left from an earlier wait
        // of the same routine is recognised as stale.
        queue.push_back(Timer{wait.until, entry.id, slot, ++entry.timedWaits});
        std::push_heap(queue.begin(), queue.end());
        // Timers of routines stopped early stay queued until due; drop them once they are the most.
        if (queue.size() > 64 && queue.size() > 2 * _activeCount) {
            std::erase_if(queue, [this](const Timer& timer) { return !IsCurrent(timer); });
            // Erasing from the middle breaks the heap order, so it is built anew.
            std::make_heap(queue.begin(), queue.end());
        }
        return;
    }
    entry.polled = true;
    // A routine that went from polling to a timer and back may still be on the list; adding it
    // again would put its slot there twice.
    if (!entry.listed) {
        entry.listed = true;
        _pending.push_back(slot);
    }
}

void RoutineScheduler::Stop(Behaviour& host, RoutineHandle handle) {
    const std::uint32_t slot = SlotOf(handle);
    if (slot != kNone && _entries[slot].host == &host && !_entries[slot].stopped) Finish(slot);
}

// The head is read afresh each time, so routines that destructors start on this host during the
// loop are stopped too.
void RoutineScheduler::StopAll(Behaviour& host) {
    while (host._firstRoutine != kNone) Finish(host._firstRoutine);
}

bool RoutineScheduler::IsReady(const RoutineWait& wait) const {
    switch (wait.kind) {
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::NextFrame:
            return _clock.frameCount > wait.frame;
        case RoutineWait::Kind::GameTime:
            return _clock.frameCount > wait.frame && _clock.gameTime >= wait.until - 1e-9;
        case RoutineWait::Kind::RealTime:
            return _clock.frameCount > wait.frame && _clock.realTime >= wait.until - 1e-9;
        case RoutineWait::Kind::Until:
            return _clock.frameCount > wait.frame && wait.condition();
    }
    return false;
}

// A timer counts only if its slot still holds the same routine, which is running, waits on a timer
// and has begun no later timed wait.
bool RoutineScheduler::IsCurrent(const Timer& timer) const {
    const Entry& entry = _entries[timer.slot];
    return entry.id == timer.id && !entry.stopped && !entry.polled && entry.timedWaits == timer.wait;
}

// Moves the timers that are due from the heap to _due. Those begun this frame are swapped to the
// front of the new part: with A and C begun this frame, A, B, C becomes A, C, B. Then A and C go
// back to the heap and B stays. The swaps may disturb the order, as Step sorts _due afterwards.
void RoutineScheduler::CollectDue(std::vector<Timer>& queue, double now) {
    const std::size_t firstDue = _due.size();
    std::size_t keptBack = 0;  // due by the clock but begun this frame: every wait lasts into the next
    while (!queue.empty() && queue.front().until - 1e-9 <= now) {
        std::pop_heap(queue.begin(), queue.end());
        const Timer timer = queue.back();
        queue.pop_back();
        if (!IsCurrent(timer)) continue;
        Routine::Handle current = _entries[timer.slot].root;
        while (current.promise().child) current = current.promise().child;
        _due.push_back(timer);
        if (current.promise().wait.frame >= _clock.frameCount)
            std::swap(_due.back(), _due[firstDue + keptBack++]);
    }
    // Put back only after the loop above, which would otherwise pop the same timers again without
    // end.
    for (std::size_t i = 0; i < keptBack; ++i) {
        queue.push_back(_due[firstDue + i]);
        std::push_heap(queue.begin(), queue.end());
    }
    _due.erase(_due.begin() + static_cast<std::ptrdiff_t>(firstDue),
               _due.begin() + static_cast<std::ptrdiff_t>(firstDue + keptBack));
}

// Sorts the newcomers and merges them into _polled, which is in start order already. A listed slot
// is not reused, so the ids behind that order stay the same.
void RoutineScheduler::MergePending() {
    if (_pending.empty()) return;
    auto byStart = [this](std::uint32_t a, std::uint32_t b) { return _entries[a].id < _entries[b].id; };
    std::sort(_pending.begin(), _pending.end(), byStart);
    const auto middle = static_cast<std::ptrdiff_t>(_polled.size());
    _polled.insert(_polled.end(), _pending.begin(), _pending.end());
    _pending.clear();
    std::inplace_merge(_polled.begin(), _polled.begin() + middle, _polled.end(), byStart);
}

void RoutineScheduler::Step() {
    // Routines started during the step ran to their first wait already: they wait for the next frame.
    // The polled ones and the due timers are resumed together in start order; a condition is checked at
    // its routine's turn, after the routines started before it have run.
    MergePending();
    CollectDue(_gameTimers, _clock.gameTime);
    CollectDue(_realTimers, _clock.realTime);
    std::sort(_due.begin(), _due.end(), [](const Timer& a, const Timer& b) { return a.id < b.id; });
    const std::size_t polledCount = _polled.size();
    std::size_t p = 0, d = 0;
    while (p < polledCount || d < _due.size()) {
        // Merges two sorted sequences: the routine with the lower id, the one started earlier,
        // goes first.
        const bool fromTimer = p == polledCount || (d < _due.size() && _due[d].id < _entries[_polled[p]].id);
        std::uint32_t slot;
        if (fromTimer) {
            const Timer timer = _due[d++];
            // Checked again because a routine resumed earlier in this step may have stopped this
            // one.
            if (!IsCurrent(timer)) continue;
            slot = timer.slot;
        } else {
            slot = _polled[p++];
            if (_entries[slot].stopped || !_entries[slot].polled) continue;
        }
        Routine::Handle current = _entries[slot].root;
        while (current.promise().child) current = current.promise().child;
        RoutineWait& wait = current.promise().wait;
        // Timers had their deadline and frame checked in CollectDue.
        if (!fromTimer) {
            bool ready = false;
            try {
                ready = IsReady(wait);
            } catch (const std::exception& e) {
                Log::Error(e.what());
                Finish(slot);
                continue;
            }
            if (!ready) continue;
        }
        // Cleared before the resume, which also releases the condition; the next co_await of a
        // wait fills it in again.
        wait = RoutineWait{};
        Resume(slot, current);
    }
    _due.clear();
    // Drops slots whose routine ended or moved to a timer. One that ended while listed becomes
    // free only here, so no new routine can take it while its old place on the list remains.
    std::erase_if(_polled, [this](std::uint32_t slot) {
        Entry& entry = _entries[slot];
        if (!entry.stopped && entry.polled) return false;
        entry.listed = false;
        if (entry.stopped && !entry.root) _free.push_back(slot);
        return true;
    });
    MergePending();
}

// May run twice for one routine: a routine that stops itself is unlinked and uncounted at once,
// and its frame is destroyed by the second call, from Resume.
void RoutineScheduler::Finish(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    if (!entry.stopped) {
        entry.stopped = true;
        UnlinkFromHost(slot);
        --_activeCount;
    }
    if (!entry.root || entry.resuming) return;
    // Destroying the frame runs its locals' destructors, which may start routines: nothing of `entry` is
    // used after it. A slot still on a list is freed when the list lets go of it; queued timers of it
    // are known stale by its id.
    Routine::Handle root = std::exchange(entry.root, {});
    // Read before the destruction, which may start routines, grow _entries and leave `entry`
    // dangling.
    const bool listed = entry.listed;
    root.destroy();
    if (!listed) _free.push_back(slot);
}

void RoutineScheduler::Clear() {
    for (Entry& entry : _entries)
        if (Routine::Handle root = std::exchange(entry.root, {})) root.destroy();
    _entries.clear();
    _polled.clear();
    _pending.clear();
    _gameTimers.clear();
    _realTimers.clear();
    _due.clear();
    _free.clear();
    _activeCount = 0;
}

// The routines of a host form a doubly linked list through slot numbers, newest first, so any of
// them can be unlinked without a search. Slot numbers stay valid when _entries grows, unlike
// pointers.
void RoutineScheduler::LinkToHost(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    Behaviour& host = *entry.host;
    entry.previousOfHost = kNone;
    entry.nextOfHost = host._firstRoutine;
    if (host._firstRoutine != kNone) _entries[host._firstRoutine].previousOfHost = slot;
    host._firstRoutine = slot;
}

void RoutineScheduler::UnlinkFromHost(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    if (entry.previousOfHost != kNone)
        _entries[entry.previousOfHost].nextOfHost = entry.nextOfHost;
    else
        entry.host->_firstRoutine = entry.nextOfHost;
    if (entry.nextOfHost != kNone) _entries[entry.nextOfHost].previousOfHost = entry.previousOfHost;
    entry.previousOfHost = entry.nextOfHost = kNone;
}

// A handle whose slot has since gone to another routine fails the id comparison. One that has
// merely ended may still match, which is why Stop also looks at `stopped`.
std::uint32_t RoutineScheduler::SlotOf(RoutineHandle handle) const {
    if (!handle) return kNone;
    const auto slot = static_cast<std::uint32_t>(handle.id & 0xffffffffu);
    return slot < _entries.size() && _entries[slot].id == handle.id ? slot : kNone;
}

}  // namespace Engine
