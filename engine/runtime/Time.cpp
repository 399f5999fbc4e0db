#include "engine/runtime/Time.h"

#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {
const Clock& Current() { return Runtime::Current().clock(); }
}  // namespace

const Clock& Time::clock() { return Current(); }
float Time::time() {
    auto& c = Current();
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.gameTime);
}
double Time::timeAsDouble() {
    auto& c = Current();
    return c.inFixedStep ? c.fixedTime : c.gameTime;
}
float Time::deltaTime() {
    auto& c = Current();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(Current().unscaledTime); }
float Time::unscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(Current().realTime); }
double Time::realtimeAsDouble() { return Current().realTime; }
float Time::fixedDeltaTime() { return Current().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(Current().fixedTime); }
float Time::timeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) { Runtime::Current().clock().timeScale = scale < 0 ? 0 : scale; }
std::uint64_t Time::frameCount() { return Current().frameCount; }

}  // namespace Engine
