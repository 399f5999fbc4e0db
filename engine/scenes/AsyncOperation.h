// The handle of a scene load or unload that completes on a later frame. Routines wait for it with
// `co_await operation;`; callbacks can be attached with OnCompleted.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/Routine.h"

namespace Engine {

class AsyncOperation {
public:
    struct State {
        bool isDone = false;
        float progress = 0;
        bool allowSceneActivation = true;
        int priority = 0;
        std::vector<std::function<void()>> completed;
    };

    AsyncOperation() : _state(std::make_shared<State>()) {}
    explicit AsyncOperation(std::shared_ptr<State> state) : _state(std::move(state)) {}
    // An operation that is already over (nothing to do).
    static AsyncOperation Done();

    bool isDone() const { return _state->isDone; }
    // 0 until the work starts, 0.9 while a load waits for activation, 1 when done.
    float progress() const { return _state->progress; }
    bool allowSceneActivation() const { return _state->allowSceneActivation; }
    // A load that may not activate stays at 0.9 (and holds back the requests after it) until allowed.
    void SetAllowSceneActivation(bool allow) { _state->allowSceneActivation = allow; }
    int priority() const { return _state->priority; }
    void SetPriority(int priority) { _state->priority = priority; }
    // Runs once the operation is done (at once when it already is).
    void OnCompleted(std::function<void()> callback);

    // For the systems that own operations: progress, then done (which runs the callbacks).
    void SetProgress(float progress) { _state->progress = progress; }
    void Complete();

    // Awaiting an operation resumes the routine at the routine step of the frame in which it completed;
    // a finished operation does not suspend at all.
    struct Awaiter : WaitAwaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->isDone; }
    };
    Awaiter operator co_await() const;

    bool operator==(const AsyncOperation& other) const { return _state == other._state; }

private:
    std::shared_ptr<State> _state;
};

}  // namespace Engine
