// Timed routines: C++20 coroutines hosted by a Behaviour and stepped once per frame by the runtime.
//
//   Engine::Routine Blink(Engine::Transform& t) {
//       co_await Engine::WaitSeconds(0.5f);
//       co_await Other(t);   // nested: runs at once, the caller goes on when it ends
//   }
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

class Behaviour;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Until };
    Kind kind = Kind::None;
    double until = 0;         // clock value for GameTime / RealTime
    std::uint64_t frame = 0;  // the frame the wait began in: every wait lasts at least into the next frame
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // the nested routine being awaited
        std::coroutine_handle<> parent;             // who awaits this routine
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                auto parent = self.promise().parent;
                return parent ? parent : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Done() const { return !_handle || _handle.done(); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it as a nested step of the caller.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() && noexcept;

private:
    void Destroy() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

struct Routine::NestedAwaiter {
    Routine routine;
    bool await_ready() const noexcept { return routine.Done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept {
        routine._handle.promise().parent = caller;
        caller.promise().child = routine._handle;
        return routine._handle;
    }
    void await_resume() {
        if (!routine._handle) return;
        auto& promise = routine._handle.promise();
        if (promise.parent) {
            // Unlink so the caller's scheduler no longer steps the finished child.
            std::coroutine_handle<promise_type>::from_address(promise.parent.address()).promise().child = {};
        }
        if (promise.error) std::rethrow_exception(promise.error);
    }
};

inline Routine::NestedAwaiter Routine::operator co_await() && noexcept {
    return NestedAwaiter{std::move(*this)};
}

// Identifies a started routine for StopRoutine; 0 is "none".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Base of the wait awaiters: records the wait in the routine's promise and suspends.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}
};

// Waits until the next frame's routine step.
WaitAwaiter NextFrame();
// Waits `seconds` of game time (scaled).
WaitAwaiter WaitSeconds(float seconds);
// Waits `seconds` of real time, whatever the time scale.
WaitAwaiter WaitRealtime(float seconds);
// Checks the condition at each routine step from the next frame on.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);

}  // namespace Engine
