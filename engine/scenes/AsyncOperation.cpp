/*
 * Tracks an operation in a state that the copies of its handle share, so completing one copy
 * completes them all. Callbacks run through Runtime::Guard.
 */
#include "engine/scenes/AsyncOperation.h"

#include "engine/runtime/Runtime.h"

namespace Engine {

AsyncOperation AsyncOperation::Done() {
    AsyncOperation operation;
    operation._state->isDone = true;
    operation._state->progress = 1;
    return operation;
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (_state->isDone) {
        Runtime::Guard(callback);
        return;
    }
    _state->completed.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (_state->isDone) return;
    // Set before the callbacks run, so one that attaches another runs it at once.
    _state->isDone = true;
    _state->progress = 1;
    auto callbacks = std::move(_state->completed);
    _state->completed.clear();
    for (auto& callback : callbacks) Runtime::Guard(callback);
}

AsyncOperation::Awaiter AsyncOperation::operator co_await() const {
    // The captured copy keeps the state alive after the handle is gone.
    auto state = _state;
    return Awaiter{{WaitUntil([state] { return state->isDone; })}, state};
}

}  // namespace Engine
