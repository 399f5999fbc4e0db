// Sequences: placing tweens and callbacks on a timeline and moving the timeline both ways.
#include "engine/tween/TweenSequence.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {
// Plays owned tweens and callbacks from one timeline. Items are placed before the sequence starts,
// sorted by start time, and the length grows to hold them. The base class then handles delay,
// loops and completion and calls ApplyPosition, which eases the time and has MoveTimeline walk the
// items from the old _position to the new one. Show turns timeline time into a tween's local time.
constexpr double kTimeEpsilon = 1e-6;
// Before the timeline's start, so that what sits at time 0 is reached on the first step.
constexpr double kBeforeStart = -1;
}  // namespace

TweenSequence::TweenSequence() : Tween(0), _position(kBeforeStart) {
    // The timeline runs evenly unless the sequence is given an ease of its own.
    SetEase(Ease::Linear);
}

TweenSequence::~TweenSequence() = default;

bool TweenSequence::CanChange(const char* operation) const {
    if (!IsActive()) return false;
    if (IsStarted()) {
        Log::Warning("Tween sequence: {} ignored, the sequence has already started.", operation);
        return false;
    }
    return true;
}

TweenSequence& TweenSequence::Append(Tween& tween) {
    Add(duration(), tween);
    return *this;
}

TweenSequence& TweenSequence::Join(Tween& tween) {
    Add(_lastStart, tween);
    return *this;
}

TweenSequence& TweenSequence::Insert(float time, Tween& tween) {
    Add(std::max(0.f, time), tween);
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (!CanChange("AppendInterval")) return *this;
    // A Join after an interval starts with the interval and not after it: at length 2,
    // AppendInterval(1) makes the length 3, but Join places at 2.
    _lastStart = duration();
    _duration += std::max(0.f, seconds);
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    AddCallback(duration(), std::move(callback));
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float time, std::function<void()> callback) {
    AddCallback(std::max(0.f, time), std::move(callback));
    return *this;
}

void TweenSequence::Add(double start, Tween& tween) {
    if (!CanChange("adding a tween")) return;
    if (&tween == this) {
        Log::Warning("Tween sequence: a sequence cannot contain itself.");
        return;
    }
    if (!tween.IsActive() || tween.IsStarted() || tween.IsNested()) {
        Log::Warning(
            "Tween sequence: only a live tween that has not started and is in no sequence can be added.");
        return;
    }
    // Taken from the manager only after the checks above, so a refused tween stays where it was.
    std::unique_ptr<Tween> owned = Runtime::Current().Get<TweenManager>().Release(tween);
    if (!owned) return;
    if (owned->_speedBased) {
        Log::Warning("Tween sequence: speed-based tweens cannot be nested; the value is used as a duration.");
        owned->_speedBased = false;
    }
    if (owned->_loops < 0) {
        Log::Warning("Tween sequence: a nested tween cannot loop forever; it plays one loop.");
        owned->_loops = 1;
    }
    owned->_nested = true;
    // A paused tween is set playing here, because Play does nothing once _nested is set.
    owned->_playing = true;
    Item item;
    item.start = start;
    // Needs the loop count settled above. A 0.5 s delay and 2 loops of 1 s give 2.5.
    item.length = owned->_delay + owned->TotalDuration();
    item.tween = std::move(owned);
    Place(std::move(item));
}

void TweenSequence::AddCallback(double start, std::function<void()> callback) {
    if (!CanChange("adding a callback") || !callback) return;
    Item item;
    item.start = start;
    item.callback = std::move(callback);
    Place(std::move(item));
}

void TweenSequence::Place(Item item) {
    _lastStart = item.start;
    _duration = std::max(_duration, item.start + item.length);
    // upper_bound puts an item after those with the same start, so equal times keep the order in
    // which they were added.
    auto at = std::upper_bound(_items.begin(), _items.end(), item.start,
                               [](double start, const Item& other) { return start < other.start; });
    _items.insert(at, std::move(item));
}

void TweenSequence::ApplyPosition(double position) {
    const double length = duration();
    const double target = length > kTimeEpsilon ? Eased(position / length) * length : 0;
    MoveTimeline(_position, target, true);
    _position = target;
}

void TweenSequence::RestartLoop() {
    MoveTimeline(_position, 0, false);
    // Back before time 0, so that a callback at 0 fires again in the next loop; from position 0 it
    // would count as already passed.
    _position = kBeforeStart;
}

void TweenSequence::RewindValues() {
    if (_position == kBeforeStart) return;
    MoveTimeline(_position, 0, false);
    _position = kBeforeStart;
}

void TweenSequence::KillSilently() {
    Tween::KillSilently();
    // Nested tweens go without their own OnKill, also when Kill is called on the sequence.
    for (auto& item : _items)
        if (item.tween && item.tween->IsActive()) item.tween->KillSilently();
}

void TweenSequence::Show(Item& item, double time) {
    if (!item.tween->IsActive()) return;
    const double local = std::clamp(time - item.start, 0.0, item.length);
    // A tween whose local time has not changed, such as one already at its end, is not stepped
    // again, so its OnUpdate does not fire.
    if (local == item.shown) return;
    item.shown = local;
    item.tween->GotoNested(local);
}

void TweenSequence::MoveTimeline(double from, double to, bool fire) {
    // Within the epsilon, a callback fires forward when from < start <= to and backward when to <=
    // start < from. Going from 1 to 2, one at 2 fires and one at 1 does not, so a callback on the
    // border of two steps fires once.
    if (to >= from) {
        // Forward in time order, so a later tween of the same value has the last word.
        for (size_t i = 0; i < _items.size(); ++i) {
            Item& item = _items[i];
            if (item.start > to + kTimeEpsilon) break;
            if (item.tween)
                Show(item, to);
            else if (fire && item.start > from + kTimeEpsilon)
                Fire(item.callback);
            if (!IsActive()) return;
        }
    } else {
        // Backward in reverse order, so the earliest tween of a value restores its start last.
        for (size_t i = _items.size(); i-- > 0;) {
            Item& item = _items[i];
            if (item.tween) {
                // A tween not yet reached must stay unstarted: GotoNested could begin it and take
                // its start values too early.
                if (item.shown >= 0) Show(item, to);
            } else if (fire && item.start < from - kTimeEpsilon && item.start >= to - kTimeEpsilon) {
                Fire(item.callback);
            }
            if (!IsActive()) return;
        }
    }
}

}  // namespace Engine
