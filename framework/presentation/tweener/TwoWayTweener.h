// Moves its own object back and forth between two authored poses, each direction with its own tween
// configuration; a move may interrupt the move in progress, and a reversal starts from where the object is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/tween/TweenRef.h"
#include "framework/presentation/snapshots/Snapshot.h"
#include "framework/presentation/snapshots/SnapshotTweenConfig.h"

namespace Quillfen::Vessant::Common::Utility {

class TwoWayTweener : public Engine::Behaviour {
public:
    enum class State : std::int32_t { First = 0, Second = 1 };

    // Authored poses and how to move to each.
    const Snapshotting::Snapshot& FirstSnapshot() const { return _firstSnapshot; }
    void SetFirstSnapshot(const Snapshotting::Snapshot& value) { _firstSnapshot = value; }
    const Snapshotting::Snapshot& SecondSnapshot() const { return _secondSnapshot; }
    void SetSecondSnapshot(const Snapshotting::Snapshot& value) { _secondSnapshot = value; }
    const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& ToFirstTweenConfig() const { return _toFirst; }
    void SetToFirstTweenConfig(std::shared_ptr<Snapshotting::SnapshotTweenConfig> value);
    const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& ToSecondTweenConfig() const {
        return _toSecond;
    }
    void SetToSecondTweenConfig(std::shared_ptr<Snapshotting::SnapshotTweenConfig> value);

    // The pose the object is at or moving to; it changes when a move starts. The object is taken to rest
    // in the first pose at start.
    State CurrentState() const { return _currentState; }
    // The sequence started last (it stays after it finished).
    const Engine::SequenceRef& ActiveTween() const { return _activeTween; }
    // True from the start of a move until its sequence has finished.
    bool IsCurrentlyTweening() const { return _isCurrentlyTweening; }

    // Toward the other pose than CurrentState(); a state outside the two raises
    // Engine::ArgumentOutOfRangeError.
    void TweenToNext(bool completeActiveTween = false, std::function<void()> callback = {});
    // Kills the move in progress (first bringing it to its end with completeActiveTween), then moves from
    // where the object is over the full configured duration; `callback` runs when the move has finished.
    void TweenToFirst(bool completeActiveTween = false, std::function<void()> callback = {});
    void TweenToSecond(bool completeActiveTween = false, std::function<void()> callback = {});

    void Reflect(Engine::Reflector& r) override;

private:
    void TweenTo(State state, const Snapshotting::Snapshot& snapshot,
                 const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& config, bool completeActiveTween,
                 std::function<void()> callback);

    Snapshotting::Snapshot _firstSnapshot;
    Snapshotting::Snapshot _secondSnapshot;
    std::shared_ptr<Snapshotting::SnapshotTweenConfig> _toFirst =
        std::make_shared<Snapshotting::SnapshotTweenConfig>();
    std::shared_ptr<Snapshotting::SnapshotTweenConfig> _toSecond =
        std::make_shared<Snapshotting::SnapshotTweenConfig>();
    State _currentState = State::First;
    Engine::SequenceRef _activeTween;
    bool _isCurrentlyTweening = false;
};

}  // namespace Quillfen::Vessant::Common::Utility

ENGINE_ENUM(Quillfen::Vessant::Common::Utility::TwoWayTweener::State, First, Second)
