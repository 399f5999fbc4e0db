#include "engine/runtime/Routine.h"

#include "engine/runtime/Runtime.h"

namespace Engine {

void WaitAwaiter::await_suspend(Routine::Handle routine) {
    const Clock& clock = Runtime::Current().clock();
    wait.frame = clock.frameCount;
    if (wait.kind == RoutineWait::Kind::GameTime) wait.until += clock.gameTime;
    if (wait.kind == RoutineWait::Kind::RealTime) wait.until += clock.realTime;
    routine.promise().wait = std::move(wait);
}

WaitAwaiter NextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame}}; }

WaitAwaiter WaitSeconds(float seconds) { return {RoutineWait{RoutineWait::Kind::GameTime, seconds}}; }

WaitAwaiter WaitRealtime(float seconds) { return {RoutineWait{RoutineWait::Kind::RealTime, seconds}}; }

WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, 0, std::move(condition)}};
}

WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

}  // namespace Engine
