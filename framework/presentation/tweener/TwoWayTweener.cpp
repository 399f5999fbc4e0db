// Moves between the two poses, interrupting and reversing the move in progress.
#include "framework/presentation/tweener/TwoWayTweener.h"

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/data/TypeRegistry.h"
#include "framework/presentation/snapshots/SnapshotExtensions.h"

namespace Quillfen::Vessant::Common::Utility {

using Snapshotting::SnapshotTweenConfig;

// Drives the object between two poses. Both directions go through TweenTo, which records the
// destination, kills the running sequence, then builds and plays a new one. Because the
// destination is recorded when a move starts, TweenToNext called halfway to the second pose finds
// Second and turns back to the first.
void TwoWayTweener::SetToFirstTweenConfig(std::shared_ptr<SnapshotTweenConfig> value) {
    // Null becomes a default configuration, so the pointer that Reflect dereferences is not left
    // empty.
    _toFirst = value ? std::move(value) : std::make_shared<SnapshotTweenConfig>();
}

void TwoWayTweener::SetToSecondTweenConfig(std::shared_ptr<SnapshotTweenConfig> value) {
    _toSecond = value ? std::move(value) : std::make_shared<SnapshotTweenConfig>();
}

void TwoWayTweener::TweenToNext(bool completeActiveTween, std::function<void()> callback) {
    switch (_currentState) {
        case State::Second:
            TweenToFirst(completeActiveTween, std::move(callback));
            return;
        case State::First:
            TweenToSecond(completeActiveTween, std::move(callback));
            return;
    }
    // Both cases above return, so only a stored value other than 0 or 1 gets here.
    throw Engine::ArgumentOutOfRangeError(
        fmt::format("Specified argument was out of the range of valid values.\nActual value was {0}.",
                    static_cast<int>(_currentState)));
}

void TwoWayTweener::TweenToFirst(bool completeActiveTween, std::function<void()> callback) {
    TweenTo(State::First, _firstSnapshot, _toFirst, completeActiveTween, std::move(callback));
}

void TwoWayTweener::TweenToSecond(bool completeActiveTween, std::function<void()> callback) {
    TweenTo(State::Second, _secondSnapshot, _toSecond, completeActiveTween, std::move(callback));
}

void TwoWayTweener::TweenTo(State state, const Snapshotting::Snapshot& snapshot,
                            const std::shared_ptr<SnapshotTweenConfig>& config, bool completeActiveTween,
                            std::function<void()> callback) {
    _isCurrentlyTweening = true;
    // Recorded before the kill, so a callback that runs while the old sequence is being completed
    // already reads the new destination.
    _currentState = state;
    // Completing the interrupted sequence runs the callbacks at its end, which clear the flag; the new
    // move has started, so the flag is set again after the kill.
    _activeTween.Kill(completeActiveTween);
    _isCurrentlyTweening = true;

    Engine::SequenceRef sequence =
        Snapshotting::SnapshotExtensions::TweenOrient(transform(), snapshot, config).Build();
    // The callback runs later, when the component may be gone, so it captures a reference it can
    // test instead of a bare pointer.
    const Engine::Ref<TwoWayTweener> self(this);
    sequence.AppendCallback([self] {
        if (self) self->_isCurrentlyTweening = false;
    });
    // Appended after the flag is cleared: the caller's callback sees the move as finished, and if
    // it starts another move, the flag set by that move is not wiped afterwards.
    if (callback) sequence.AppendCallback(std::move(callback));
    sequence.Play();
    _activeTween = sequence;
}

void TwoWayTweener::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("FirstSnapshot", _firstSnapshot);
    r.Field("SecondSnapshot", _secondSnapshot);
    r.Field("ToFirstTweenConfig", *_toFirst);
    r.Field("ToSecondTweenConfig", *_toSecond);
}

ENGINE_REGISTER_COMPONENT(TwoWayTweener, Engine::Behaviour);

}  // namespace Quillfen::Vessant::Common::Utility
