// Handles to tweens that stay safe after the tween is killed: options chain, and every call on a dead
// tween does nothing (queries answer as for an inactive tween).
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/runtime/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"

namespace Engine {

// Wraps a Ref to a tween in an interface that forwards option and control calls. Options go
// through With and control calls through Do; both look the tween up anew and skip the call when it
// is gone, so a kill in the middle of a chain raises no error. Self is the derived handle, so a
// chain on a SequenceRef can go on to Append after SetDelay. TweenRef also accepts handles to
// derived tween types, while SequenceRef adds the calls that build a timeline.
template <typename Self, typename T>
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(std::nullptr_t) {}
    TweenHandle(T* tween) : _ref(tween) {}
    TweenHandle(T& tween) : _ref(&tween) {}

    // ---- Options ----
    Self& SetEase(Ease ease) {
        return With([&](T& t) { t.SetEase(ease); });
    }
    Self& SetEase(std::function<float(float)> curve) {
        // The curve is moved only if the tween is alive; otherwise it is dropped with the
        // parameter.
        return With([&](T& t) { t.SetEase(std::move(curve)); });
    }
    Self& SetDelay(float seconds) {
        return With([&](T& t) { t.SetDelay(seconds); });
    }
    Self& SetSpeedBased(bool speedBased = true) {
        return With([&](T& t) { t.SetSpeedBased(speedBased); });
    }
    Self& SetRelative(bool relative = true) {
        return With([&](T& t) { t.SetRelative(relative); });
    }
    Self& SetSnapping(bool snapping = true) {
        return With([&](T& t) { t.SetSnapping(snapping); });
    }
    Self& SetUpdate(bool ignoreTimeScale) {
        return With([&](T& t) { t.SetUpdate(ignoreTimeScale); });
    }
    Self& SetTarget(const Object* target) {
        return With([&](T& t) { t.SetTarget(target); });
    }
    Self& SetAutoKill(bool autoKill) {
        return With([&](T& t) { t.SetAutoKill(autoKill); });
    }
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return With([&](T& t) { t.SetLoops(loops, type); });
    }
    Self& OnStart(std::function<void()> f) {
        return With([&](T& t) { t.OnStart(std::move(f)); });
    }
    Self& OnUpdate(std::function<void()> f) {
        return With([&](T& t) { t.OnUpdate(std::move(f)); });
    }
    Self& OnStepComplete(std::function<void()> f) {
        return With([&](T& t) { t.OnStepComplete(std::move(f)); });
    }
    Self& OnComplete(std::function<void()> f) {
        return With([&](T& t) { t.OnComplete(std::move(f)); });
    }
    Self& OnKill(std::function<void()> f) {
        return With([&](T& t) { t.OnKill(std::move(f)); });
    }

    // ---- Control ----
    void Play() const {
        Do([](T& t) { t.Play(); });
    }
    void Pause() const {
        Do([](T& t) { t.Pause(); });
    }
    void Complete() const {
        Do([](T& t) { t.Complete(); });
    }
    void Kill(bool complete = false) const {
        Do([&](T& t) { t.Kill(complete); });
    }
    void Rewind() const {
        Do([](T& t) { t.Rewind(); });
    }
    void Restart() const {
        Do([](T& t) { t.Restart(); });
    }

    // ---- State ----
    bool IsActive() const { return static_cast<bool>(_ref) && _ref->IsActive(); }
    bool IsPlaying() const { return _ref && _ref->IsPlaying(); }
    // False for a killed tween, even one that ran to its end. With auto-kill on, a top-level tween
    // is killed right after its completion callbacks, so code that polls later reads false.
    bool IsComplete() const { return _ref && _ref->IsComplete(); }
    float Elapsed(bool includeLoops = true) const { return _ref ? _ref->Elapsed(includeLoops) : 0.f; }
    float Duration(bool includeLoops = true) const { return _ref ? _ref->Duration(includeLoops) : 0.f; }
    int CompletedLoops() const { return _ref ? _ref->CompletedLoops() : 0; }

    explicit operator bool() const { return static_cast<bool>(_ref); }
    // The tween, or null once it is killed.
    T* get() const { return _ref.get(); }
    // Throws NullReferenceError once the tween is killed.
    T* operator->() const { return _ref.operator->(); }
    T& operator*() const { return *_ref; }
    const Ref<T>& ref() const { return _ref; }
    template <typename S, typename U>
    bool operator==(const TweenHandle<S, U>& other) const {
        // Through get(), handles to two different killed tweens would both give null and compare
        // equal.
        return _ref.Raw() == other.ref().Raw();
    }

    // A routine waits until the tween completes or is killed.
    WaitAwaiter operator co_await() const {
        // The wait holds its own copy, so it goes on if this handle is reassigned or destroyed.
        Ref<T> ref = _ref;
        return WaitUntil([ref] { return !ref || ref->IsComplete(); });
    }

protected:
    template <typename F>
    Self& With(F&& change) {
        // A dead handle still returns itself, so the rest of the chain runs and changes nothing.
        if (T* tween = _ref.get()) change(*tween);
        return static_cast<Self&>(*this);
    }
    template <typename F>
    void Do(F&& operation) const {
        if (T* tween = _ref.get()) operation(*tween);
    }

    // Does not keep the tween alive: the manager or a sequence owns it.
    Ref<T> _ref;
};

class TweenRef : public TweenHandle<TweenRef, Tween> {
public:
    using TweenHandle::TweenHandle;
    // Lets a SequenceRef be passed where a TweenRef is expected, so sequences can be nested. A
    // handle whose tween is killed converts to an empty one.
    template <typename S, typename U>
    requires std::is_convertible_v<U*, Tween*> TweenRef(const TweenHandle<S, U>& other)
        : TweenHandle(other.get()) {}
};

class SequenceRef : public TweenHandle<SequenceRef, TweenSequence> {
public:
    using TweenHandle::TweenHandle;

    // See TweenSequence; a dead handle on either side adds nothing.
    SequenceRef& Append(const TweenRef& tween) {
        // The added tween is tested before it is dereferenced, since it may be dead while the
        // sequence is alive. With a dead sequence it is not touched and stays with its owner.
        return With([&](TweenSequence& s) {
            if (tween) s.Append(*tween);
        });
    }
    // Starts the tween together with whatever was added last, be it a tween, a callback or an
    // interval.
    SequenceRef& Join(const TweenRef& tween) {
        return With([&](TweenSequence& s) {
            if (tween) s.Join(*tween);
        });
    }
    SequenceRef& Insert(float time, const TweenRef& tween) {
        return With([&](TweenSequence& s) {
            if (tween) s.Insert(time, *tween);
        });
    }
    SequenceRef& AppendInterval(float seconds) {
        return With([&](TweenSequence& s) { s.AppendInterval(seconds); });
    }
    SequenceRef& AppendCallback(std::function<void()> callback) {
        return With([&](TweenSequence& s) { s.AppendCallback(std::move(callback)); });
    }
    // A time past the present end lengthens the sequence: a callback at 5 s in a 3 s sequence
    // makes it 5 s long.
    SequenceRef& InsertCallback(float time, std::function<void()> callback) {
        return With([&](TweenSequence& s) { s.InsertCallback(time, std::move(callback)); });
    }
};

}  // namespace Engine
