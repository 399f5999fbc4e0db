// Callbacks with identity: two delegates are equal when they call the same function on the same target,
// so a listener can be removed by naming it again.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <typeinfo>
#include <vector>

namespace Engine {

template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    // A method on a target object.
    template <typename T>
    Delegate(T* target, R (T::*method)(Args...))
        : _call([target, method](Args... args) -> R { return (target->*method)(std::forward<Args>(args)...); }),
          _target(target),
          _kind(&typeid(method)) {
        static_assert(sizeof(method) <= sizeof(_key));
        std::memcpy(_key.data(), &method, sizeof(method));
    }
    template <typename T>
    Delegate(const T* target, R (T::*method)(Args...) const)
        : _call([target, method](Args... args) -> R { return (target->*method)(std::forward<Args>(args)...); }),
          _target(target),
          _kind(&typeid(method)) {
        static_assert(sizeof(method) <= sizeof(_key));
        std::memcpy(_key.data(), &method, sizeof(method));
    }

    // A free function.
    Delegate(R (*function)(Args...)) : _call(function), _kind(&typeid(function)) {
        std::memcpy(_key.data(), &function, sizeof(function));
    }

    // A callable bound to a target; its identity is (target, type of the callable), so the same
    // lambda expression on the same target compares equal.
    template <typename F>
        requires std::is_invocable_r_v<R, F, Args...> && (!std::is_pointer_v<std::decay_t<F>>)
    Delegate(const void* target, F&& callable)
        : _call(std::forward<F>(callable)), _target(target), _kind(&typeid(std::decay_t<F>)) {}

    // A callable without target; every such delegate is distinct unless copied.
    template <typename F>
        requires std::is_invocable_r_v<R, F, Args...> && (!std::is_pointer_v<std::decay_t<F>>) &&
                 (!std::is_same_v<std::decay_t<F>, Delegate>)
    Delegate(F&& callable) : _call(std::forward<F>(callable)), _kind(&typeid(std::decay_t<F>)) {
        static int unique = 0;
        ++unique;
        std::memcpy(_key.data(), &unique, sizeof(unique));
    }

    explicit operator bool() const { return static_cast<bool>(_call); }
    R operator()(Args... args) const { return _call(std::forward<Args>(args)...); }
    const void* Target() const { return _target; }

    bool operator==(const Delegate& other) const {
        return _target == other._target && _kind && other._kind && *_kind == *other._kind && _key == other._key;
    }

private:
    std::function<R(Args...)> _call;
    const void* _target = nullptr;
    const std::type_info* _kind = nullptr;
    std::array<unsigned char, 16> _key{};
};

// An ordered list of delegates, invoked first-added first. Adding or removing during an invocation
// is safe: removed entries are skipped, added ones run from the next invocation.
template <typename Signature>
class MulticastDelegate;

template <typename... Args>
class MulticastDelegate<void(Args...)> {
public:
    using Listener = Delegate<void(Args...)>;

    void Add(Listener listener) { _listeners.push_back({std::move(listener), true}); }
    // Removes the last matching listener, if any.
    bool Remove(const Listener& listener) {
        for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
            if (it->live && it->listener == listener) {
                it->live = false;
                _dirty = true;
                Compact();
                return true;
            }
        return false;
    }
    void Clear() {
        for (auto& entry : _listeners) entry.live = false;
        _dirty = true;
        Compact();
    }
    MulticastDelegate& operator+=(Listener listener) {
        Add(std::move(listener));
        return *this;
    }
    MulticastDelegate& operator-=(const Listener& listener) {
        Remove(listener);
        return *this;
    }

    void Invoke(Args... args) {
        ++_depth;
        struct Leave {
            MulticastDelegate& self;
            ~Leave() {
                --self._depth;
                self.Compact();
            }
        } leave{*this};
        const size_t count = _listeners.size();
        for (size_t i = 0; i < count; ++i)
            if (_listeners[i].live) _listeners[i].listener(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t Count() const {
        return static_cast<size_t>(std::count_if(_listeners.begin(), _listeners.end(), [](auto& e) { return e.live; }));
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        Listener listener;
        bool live;
    };
    void Compact() {
        if (_depth > 0 || !_dirty) return;
        std::erase_if(_listeners, [](const Entry& e) { return !e.live; });
        _dirty = false;
    }
    std::deque<Entry> _listeners;  // a deque keeps entries in place while listeners add more
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace Engine
