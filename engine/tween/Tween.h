// A running interpolation: the timing, loops, options and callbacks shared by every tween kind and by
// sequences. Tweens are made by Engine::Tweens and owned by the TweenManager; code holds TweenRef handles.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Text.h"
#include "engine/runtime/Routine.h"
#include "engine/tween/Ease.h"

namespace Engine {

class TweenManager;
class TweenSequence;

// How a looping tween starts its next loop: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

class Tween : public Object {
public:
    ~Tween() override;

    // ---- Options: chainable, meant to be set before the tween starts ----
    Tween& SetEase(Ease ease);
    // A custom curve from normalised time to eased progress (0 -> 0 and 1 -> 1 for a curve that ends at
    // the end value); an authored animation curve plugs in here.
    Tween& SetEase(std::function<float(float)> curve);
    Tween& SetDelay(float seconds);
    // The duration given at creation is a speed (units, or degrees, per second); the duration becomes
    // distance / speed when the tween starts. Not available inside sequences.
    Tween& SetSpeedBased(bool speedBased = true);
    // The end value is an offset added to the start value.
    Tween& SetRelative(bool relative = true);
    // Animated values are rounded to whole numbers.
    Tween& SetSnapping(bool snapping = true);
    // True: advance by unscaled time, whatever the time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    // The object that target operations (Tweens::Kill(target), ...) find this tween by. Transform
    // tweens target their transform. A tween whose target is destroyed is killed without callbacks.
    Tween& SetTarget(const Object* target);
    // On (the default): the tween is killed when it completes. Off: it stays, complete, until killed,
    // and can be rewound or restarted.
    Tween& SetAutoKill(bool autoKill);
    // Total number of loops; -1 loops forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // ---- Control ----
    void Play();
    void Pause();
    // Jumps to the end (the last loop's end), firing OnUpdate, OnComplete and, in sequences, the
    // callbacks on the way. A tween that loops forever ends its current loop.
    void Complete();
    // Removes the tween; OnKill fires. With `complete`, it first completes.
    void Kill(bool complete = false);
    // Back to the start values, paused, with its delay to run again.
    void Rewind();
    // Rewind, then play.
    void Restart();

    // ---- State ----
    // Not killed.
    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && _playing && !_complete; }
    bool IsComplete() const { return _complete; }
    // True once the start values are taken (after the delay).
    bool IsStarted() const { return _started; }
    // Seconds played since the delay ended; with includeLoops false, within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity when looping forever). For a speed-based tween
    // that has not started, the speed.
    float Duration(bool includeLoops = true) const;
    float Delay() const { return static_cast<float>(_delay); }
    int Loops() const { return _loops; }
    int CompletedLoops() const { return _completedLoops; }
    const Object* Target() const { return _target; }
    bool IsNested() const { return _nested; }

    // A routine waits until the tween completes or is killed:  co_await tween;
    WaitAwaiter operator co_await() const;

protected:
    explicit Tween(float duration);

    // Takes the start values when the delay has ended (and the end value, for relative tweens).
    virtual void Startup() {}
    // Sets the animated value at eased progress: 0 the start value, 1 the end value.
    virtual void ApplyProgress(float eased) {}
    // The distance a speed-based tween covers.
    virtual float Distance() const { return 0; }
    // Shows the state at `position` seconds into a loop (already mirrored for Yoyo).
    virtual void ApplyPosition(double position);
    // A Restart loop goes back to its beginning.
    virtual void RestartLoop() {}
    // Puts the start values back (Rewind).
    virtual void RewindValues() { ApplyProgress(0); }
    // Whether every crossed loop must be shown in turn (sequences with callbacks) or only the last.
    virtual bool ShowsEveryLoop() const { return false; }
    // Marks the tween killed without callbacks (its subject or target is gone, or its owner died).
    virtual void KillSilently();

    // The object the tween writes to; the tween dies silently with it.
    void SetSubject(const Object& subject) {
        _subject = subject.liveness();
        _subjectAlive = _subject.get();
        _subjectObject = &subject;
    }
    // Eased progress at normalised time t of one loop.
    float Eased(double t) const;
    bool relative() const { return _relative; }
    bool snapping() const { return _snapping; }
    double duration() const { return _duration; }
    // Calls a callback, writing an escaping exception to the log.
    void Fire(const std::function<void()>& callback);

private:
    friend class TweenManager;
    friend class TweenSequence;

    // One frame of a top-level tween.
    void Advance(double deltaTime);
    // The position inside a sequence, counted from the tween's own delay.
    void GotoNested(double position);
    bool SubjectsAlive() const;
    void Begin();
    // Moves to `elapsed` seconds of play (all loops), firing the loop and completion callbacks.
    void MoveTo(double elapsed);
    void ShowLoop(double position, int loop);
    double TotalDuration() const;

    // What every step reads comes first, together.
    double _duration;
    double _delay = 0;
    double _delayElapsed = 0;
    double _elapsed = 0;
    int _loops = 1;
    int _completedLoops = 0;
    LoopType _loopType = LoopType::Restart;
    Ease _ease = Ease::Unset;
    bool _speedBased = false;
    bool _relative = false;
    bool _snapping = false;
    bool _ignoreTimeScale = false;
    bool _autoKill = true;
    bool _playing = true;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _nested = false;
    // Liveness of what the tween writes to and of its target; the raw pointers spare the shared ones a
    // look when both are the same object.
    Liveness* _subjectAlive = nullptr;
    Liveness* _targetAlive = nullptr;
    const Object* _subjectObject = nullptr;  // only for prefetching
    std::shared_ptr<Liveness> _subject;
    std::shared_ptr<Liveness> _targetToken;
    const Object* _target = nullptr;
    std::function<float(float)> _curve;
    std::function<void()> _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;
};

}  // namespace Engine

ENGINE_ENUM(Engine::LoopType, Restart, Yoyo)
