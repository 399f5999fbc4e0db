// Advancing, finding and removing tweens.
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace Engine {

// Keeps the top-level tweens in one list and steps through it on each advance, by scaled or
// unscaled time. Callbacks run in the middle of these walks and can create, kill or hand over
// tweens, so a walk goes by index over the count it began with, and slots are emptied but not
// removed. _advancing counts the walks in progress; only when it is back at 0, at the end of
// Advance, does Compact drop killed tweens and empty slots.
ENGINE_REGISTER_SUBSYSTEM(TweenManager, SubsystemRank::TweenManager)

TweenManager::TweenManager() {
    _tweens.reserve(256);
}

TweenManager::~TweenManager() = default;

void TweenManager::AdvanceTweens() {
    const Clock& clock = Runtime::Current().clock();
    Advance(clock.deltaTime, clock.unscaledDeltaTime);
}

void TweenManager::Shutdown() {
    for (auto& tween : _tweens)
        if (tween && tween->IsActive()) tween->KillSilently();
    _tweens.clear();
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    ++_advancing;
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Tweens and the objects they check live all over the heap: ask for them a few steps ahead.
        if (i + 16 < count) __builtin_prefetch(_tweens[i + 16].get());
        // The tween itself was asked for 8 steps earlier, so reading its fields here is less
        // likely to stall.
        if (i + 8 < count)
            if (const Tween* ahead = _tweens[i + 8].get()) {
                __builtin_prefetch(ahead->_subjectAlive);
                if (const auto* subject = reinterpret_cast<const char*>(ahead->_subjectObject)) {
                    __builtin_prefetch(subject + 64);
                    __builtin_prefetch(subject + 128);
                }
            }
        // The slot is read afresh, as a callback earlier in the walk may have killed this tween or
        // handed it to a sequence.
        Tween* tween = _tweens[i].get();
        if (!tween || tween->_killed) continue;
        try {
            tween->Advance(tween->_ignoreTimeScale ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            // A setter or getter that throws would throw every frame: the tween goes.
            Runtime::ReportException(e);
            tween->KillSilently();
        }
    }
    --_advancing;
    Compact();
}

// Killed tweens are freed only here, at the end of an advance: a kill can come from inside a callback of
// the very tween being killed.
void TweenManager::Compact() {
    // An Advance called from a callback gets here while the outer walk still holds an index and a
    // tween pointer.
    if (_advancing > 0) return;
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& tween) { return !tween || tween->_killed; });
}

std::unique_ptr<Tween> TweenManager::Release(Tween& tween) {
    // Moving out leaves a null slot, so running walks keep their indices. The search goes from the
    // back, where recently made tweens are.
    for (size_t i = _tweens.size(); i-- > 0;)
        if (_tweens[i].get() == &tween) return std::move(_tweens[i]);
    return nullptr;
}

template <typename F>
int TweenManager::ForTarget(const Object* target, F&& operation) {
    if (!target) return 0;
    int reached = 0;
    ++_advancing;
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = _tweens[i].get();
        // Only the manager's list is searched: a tween inside a sequence is not reached through
        // its own target, just through the sequence.
        if (!tween || tween->_killed || tween->_target != target) continue;
        ++reached;
        operation(*tween);
    }
    --_advancing;
    return reached;
}

int TweenManager::Kill(const Object* target, bool complete) {
    return ForTarget(target, [complete](Tween& tween) { tween.Kill(complete); });
}

int TweenManager::Complete(const Object* target) {
    return ForTarget(target, [](Tween& tween) { tween.Complete(); });
}

int TweenManager::Rewind(const Object* target) {
    return ForTarget(target, [](Tween& tween) { tween.Rewind(); });
}

int TweenManager::Pause(const Object* target) {
    return ForTarget(target, [](Tween& tween) { tween.Pause(); });
}

int TweenManager::Play(const Object* target) {
    return ForTarget(target, [](Tween& tween) { tween.Play(); });
}

int TweenManager::Restart(const Object* target) {
    return ForTarget(target, [](Tween& tween) { tween.Restart(); });
}

bool TweenManager::IsTweening(const Object* target, bool alsoCheckIfPlaying) const {
    if (!target) return false;
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const std::unique_ptr<Tween>& tween) {
        // A paused tween, or a complete one kept by SetAutoKill(false), counts unless
        // alsoCheckIfPlaying is set.
        return tween && !tween->_killed && tween->_target == target &&
               (!alsoCheckIfPlaying || tween->IsPlaying());
    });
}

int TweenManager::KillAll(bool complete) {
    int reached = 0;
    ++_advancing;
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = _tweens[i].get();
        if (!tween || tween->_killed) continue;
        ++reached;
        tween->Kill(complete);
    }
    // No Compact follows, so killed tweens stay in the list until a later Advance; ActiveCount and
    // IsTweening skip them.
    --_advancing;
    return reached;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(),
                                             [](const auto& tween) { return tween && !tween->_killed; }));
}

}  // namespace Engine
