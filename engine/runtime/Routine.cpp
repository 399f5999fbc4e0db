/*
 * Builds the awaiters behind the wait functions. A wait holds a plain duration until the routine
 * suspends on it; only then does it become a deadline on the clock and move into the routine's
 * promise, where the scheduler reads it.
 */
#include "engine/runtime/Routine.h"

#include "engine/runtime/Runtime.h"

namespace Engine {

void WaitAwaiter::await_suspend(Routine::Handle routine) {
    const Clock& clock = Runtime::Current().clock();
    wait.frame = clock.frameCount;
    // WaitSeconds(0.5f) awaited at game time 2 gives a deadline of 2.5, counted from the co_await
    // and not from the call.
    if (wait.kind == RoutineWait::Kind::GameTime) wait.until += clock.gameTime;
    if (wait.kind == RoutineWait::Kind::RealTime) wait.until += clock.realTime;
    routine.promise().wait = std::move(wait);
}

namespace {
WaitAwaiter Make(RoutineWait::Kind kind, double duration = 0, std::function<bool()> condition = {}) {
    WaitAwaiter awaiter;
    awaiter.wait.kind = kind;
    awaiter.wait.until = duration;
    awaiter.wait.condition = std::move(condition);
    return awaiter;
}
}  // namespace

WaitAwaiter NextFrame() {
    return Make(RoutineWait::Kind::NextFrame);
}

WaitAwaiter WaitSeconds(float seconds) {
    return Make(RoutineWait::Kind::GameTime, seconds);
}

WaitAwaiter WaitRealtime(float seconds) {
    return Make(RoutineWait::Kind::RealTime, seconds);
}

WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return Make(RoutineWait::Kind::Until, 0, std::move(condition));
}

WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

}  // namespace Engine
