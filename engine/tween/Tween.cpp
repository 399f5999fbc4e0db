// Timing of a tween: delay, start-up, loops, completion and the callbacks around them.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Engine {

namespace {
// Float clocks summed frame by frame land a hair off exact multiples; times this close count as reached.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Tween::Tween(float duration) : _duration(std::max(0.f, duration)) {}

Tween::~Tween() = default;

// ---- Options ----

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    // Eased prefers a custom curve, so the curve is cleared here; otherwise the named ease would
    // have no effect.
    _curve = nullptr;
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    _curve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    _delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    _speedBased = speedBased;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    _relative = relative;
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    _snapping = snapping;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    _ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    _target = target;
    // Holding the shared token lets SubjectsAlive ask about the target without touching the object
    // itself. A null target removes the check.
    _targetToken = target ? target->liveness() : nullptr;
    _targetAlive = _targetToken.get();
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    _autoKill = autoKill;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1, the mark for endless looping, and 0 becomes 1: SetLoops(-5)
    // stores -1, SetLoops(0) stores 1.
    _loops = loops < 0 ? -1 : std::max(1, loops);
    _loopType = type;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    _onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    _onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    _onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    _onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    _onKill = std::move(callback);
    return *this;
}

// ---- Control ----

void Tween::Play() {
    if (!_killed && !_nested) _playing = true;
}

void Tween::Pause() {
    if (!_killed && !_nested) _playing = false;
}

void Tween::Complete() {
    if (_killed || _nested || _complete) return;
    if (!SubjectsAlive()) {
        KillSilently();
        return;
    }
    _delayElapsed = _delay;
    if (!_started) Begin();
    if (_killed) return;
    // An endless tween has no last loop, so the current one is made the last: with 3 loops of 2 s
    // done, _loops becomes 4 and the jump goes to 8 s.
    if (_loops < 0) _loops = _completedLoops + 1;
    MoveTo(TotalDuration());
    if (_complete && _autoKill && !_killed) Kill();
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete && !_complete && !_nested) {
        Complete();
        // With auto-kill on, Complete has already killed the tween and fired OnKill; going on
        // would fire it twice.
        if (_killed) return;
    }
    KillSilently();
    Fire(_onKill);
}

void Tween::KillSilently() {
    _killed = true;
    _playing = false;
    MarkDestroyed();
}

void Tween::Rewind() {
    if (_killed || _nested) return;
    _playing = false;
    // _started stays true, so a replay reuses the start values taken the first time and OnStart
    // does not fire again.
    if (_started && SubjectsAlive()) RewindValues();
    _elapsed = 0;
    _completedLoops = 0;
    _complete = false;
    _delayElapsed = 0;
}

void Tween::Restart() {
    Rewind();
    Play();
}

// ---- State ----

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(_elapsed);
    // Once complete, _completedLoops equals the loop count and the subtraction below would give 0:
    // for 3 loops of 2 s, 6 - 3 * 2.
    if (_complete) return static_cast<float>(_duration);
    return static_cast<float>(_elapsed - _completedLoops * _duration);
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return static_cast<float>(_duration);
    if (_loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(TotalDuration());
}

double Tween::TotalDuration() const {
    return _duration * std::max(1, _loops);
}

WaitAwaiter Tween::operator co_await() const {
    Ref<const Tween> self(this);
    return WaitUntil([self] { return !self || self->IsComplete(); });
}

// ---- Stepping ----

float Tween::Eased(double t) const {
    const float time = static_cast<float>(t);
    // A custom curve gets the time unclamped and may return values outside 0 to 1; built-in eases
    // are pinned to exactly 0 and 1 at the ends.
    if (_curve) return _curve(time);
    if (time <= 0) return 0;
    if (time >= 1) return 1;
    return EvaluateEase(_ease, time);
}

void Tween::Fire(const std::function<void()>& callback) {
    if (callback) Runtime::Guard(callback);
}

bool Tween::SubjectsAlive() const {
    if (_subjectAlive && !_subjectAlive->alive) return false;
    return !_targetAlive || _targetAlive == _subjectAlive || _targetAlive->alive;
}

void Tween::Begin() {
    _started = true;
    Startup();
    if (_speedBased && !_nested) {
        // Until now _duration held the speed: a distance of 10 at speed 5 gives 2 s. Startup runs
        // first so that Distance can use the start values. Speed 0 gives a zero-length tween.
        const double speed = _duration;
        _duration = speed > 0 ? Distance() / speed : 0;
    }
    // A zero-length tween that loops forever would loop forever within one frame.
    if (_duration <= kTimeEpsilon && _loops < 0) _loops = 1;
    Fire(_onStart);
}

void Tween::Advance(double deltaTime) {
    if (_killed) return;
    // Also while paused or complete: a tween kept for a destroyed object would never go.
    if (!SubjectsAlive()) {
        KillSilently();
        return;
    }
    if (!_playing || _complete) return;
    if (_delayElapsed < _delay) {
        _delayElapsed += deltaTime;
        if (_delayElapsed < _delay - kTimeEpsilon) return;
        // The part of the frame past the delay is played at once: with delay 0.5 and 0.4 waited, a
        // 0.2 frame leaves 0.1. The maximum covers a delay accepted as over a hair early.
        deltaTime = std::max(0.0, _delayElapsed - _delay);
        _delayElapsed = _delay;
    }
    if (!_started) {
        Begin();
        if (_killed) return;
    }
    MoveTo(_elapsed + deltaTime);
    // OnComplete may have killed the tween or restarted it; Restart clears _complete, so a
    // restarted tween is kept.
    if (_complete && _autoKill && !_killed) Kill();
}

void Tween::GotoNested(double position) {
    if (_killed) return;
    if (!SubjectsAlive()) {
        KillSilently();
        return;
    }
    double elapsed = position - _delay;
    // Within its own delay, a tween that has not started is left alone; one that has started was
    // moved back and shows its start values.
    if (elapsed < 0) {
        if (!_started) return;
        elapsed = 0;
    }
    if (!_started) {
        Begin();
        if (_killed) return;
    }
    MoveTo(elapsed);
}

void Tween::ShowLoop(double position, int loop) {
    // Loops count from 0, so the odd ones run backwards: 0.5 s into loop 1 of a 2 s Yoyo, the
    // position shown is 1.5.
    const bool mirrored = _loopType == LoopType::Yoyo && loop % 2 == 1;
    ApplyPosition(mirrored ? _duration - position : position);
}

void Tween::ApplyPosition(double position) {
    const double t = _duration > kTimeEpsilon ? position / _duration : 1.0;
    ApplyProgress(Eased(t));
}

void Tween::MoveTo(double elapsed) {
    const bool forever = _loops < 0;
    const double total = TotalDuration();
    elapsed = std::max(0.0, elapsed);
    const bool finishing = !forever && elapsed >= total - kTimeEpsilon;
    int loop;
    double position;
    if (finishing) {
        elapsed = total;
        loop = std::max(1, _loops) - 1;
        position = _duration;
    } else {
        // With duration 2, elapsed 5 gives loop 2 and position 1.
        loop = _duration > kTimeEpsilon ? static_cast<int>(std::floor(elapsed / _duration)) : 0;
        position = elapsed - loop * _duration;
        // A hair short of a loop's end counts as that end.
        if (position >= _duration - kTimeEpsilon) {
            ++loop;
            position = 0;
        }
    }
    // One step can cross several loops, and OnStepComplete fires for each. Moving back inside a
    // sequence makes loop smaller than _completedLoops, so this is skipped.
    while (_completedLoops < loop) {
        if (ShowsEveryLoop()) ShowLoop(_duration, _completedLoops);
        ++_completedLoops;
        _elapsed = _completedLoops * _duration;
        Fire(_onStepComplete);
        if (_killed) return;
        if (_loopType == LoopType::Restart && ShowsEveryLoop()) RestartLoop();
    }
    _completedLoops = loop;
    ShowLoop(position, loop);
    if (_killed) return;
    _elapsed = elapsed;
    Fire(_onUpdate);
    if (_killed) return;
    // The while loop above leaves out the last loop, so its OnStepComplete fires here, before
    // OnComplete. A complete tween moved to its end again fires neither.
    if (finishing && !_complete) {
        _complete = true;
        _completedLoops = std::max(1, _loops);
        Fire(_onStepComplete);
        if (_killed) return;
        Fire(_onComplete);
    } else if (!finishing) {
        // A sequence moving backwards takes a nested tween off its end; clearing this lets it
        // complete again.
        _complete = false;
    }
}

}  // namespace Engine
