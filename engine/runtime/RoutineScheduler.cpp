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
    entry.id = (++_serial << 32) | slot;
    entry.host = &host;
    entry.root = root;
    entry.stopped = false;
    const RoutineHandle handle{entry.id};
    LinkToHost(slot);
    ++_activeCount;
    _order.push_back(slot);
    Resume(slot, root);
    // A routine that ended without waiting leaves its slot at once when nothing was started after it.
    if (!_entries[slot].root && _order.back() == slot) {
        _order.pop_back();
        _free.push_back(slot);
    }
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t slot, Routine::Handle current) {
    _entries[slot].resuming = true;
    ++_resumeDepth;
    current.resume();
    --_resumeDepth;
    Entry& entry = _entries[slot];  // the resume may have started routines and moved the entries
    entry.resuming = false;
    if (entry.root.done()) {
        if (entry.root.promise().error && !entry.stopped) ReportRoutineError(entry.root.promise().error);
        Finish(slot);
    } else if (entry.stopped) {
        Finish(slot);
    }
}

void RoutineScheduler::Stop(Behaviour& host, RoutineHandle handle) {
    const std::uint32_t slot = SlotOf(handle);
    if (slot != kNone && _entries[slot].host == &host && !_entries[slot].stopped) Finish(slot);
}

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

void RoutineScheduler::Step() {
    // Routines started during the step ran to their first wait already: they wait for the next frame.
    const std::size_t count = _order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = _order[i];
        if (_entries[slot].stopped) continue;
        Routine::Handle current = _entries[slot].root;
        while (current.promise().child) current = current.promise().child;
        RoutineWait& wait = current.promise().wait;
        bool ready = false;
        try {
            ready = IsReady(wait);
        } catch (const std::exception& e) {
            Log::Error(e.what());
            Finish(slot);
            continue;
        }
        if (!ready) continue;
        wait = RoutineWait{};
        Resume(slot, current);
    }
    std::erase_if(_order, [this](std::uint32_t slot) {
        const Entry& entry = _entries[slot];
        if (!entry.stopped || entry.root) return false;
        _free.push_back(slot);
        return true;
    });
}

void RoutineScheduler::Finish(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    if (!entry.stopped) {
        entry.stopped = true;
        UnlinkFromHost(slot);
        --_activeCount;
    }
    if (!entry.root || entry.resuming) return;
    // Destroying the frame runs its locals' destructors, which may start routines: nothing of `entry` is
    // used after it.
    Routine::Handle root = std::exchange(entry.root, {});
    root.destroy();
}

void RoutineScheduler::Clear() {
    for (Entry& entry : _entries)
        if (Routine::Handle root = std::exchange(entry.root, {})) root.destroy();
    _entries.clear();
    _order.clear();
    _free.clear();
    _activeCount = 0;
}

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

std::uint32_t RoutineScheduler::SlotOf(RoutineHandle handle) const {
    if (!handle) return kNone;
    const auto slot = static_cast<std::uint32_t>(handle.id & 0xffffffffu);
    return slot < _entries.size() && _entries[slot].id == handle.id ? slot : kNone;
}

}  // namespace Engine
