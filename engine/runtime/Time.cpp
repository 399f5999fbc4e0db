/*
 * Answers time queries from the clock of whichever runtime is current at the call. time,
 * timeAsDouble and deltaTime switch to the fixed-step values while inFixedStep is set, so the same
 * game code works in both kinds of update; the other getters ignore that flag. The only value
 * written here is the time scale.
 */
#include "engine/runtime/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {
const Clock& Current() {
    return Runtime::Current().clock();
}
}  // namespace

const Clock& Time::clock() {
    return Current();
}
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
float Time::unscaledTime() {
    return static_cast<float>(Current().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return Current().unscaledDeltaTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Current().realTime);
}
double Time::realtimeAsDouble() {
    return Current().realTime;
}
float Time::fixedDeltaTime() {
    return Current().fixedDeltaTime;
}
float Time::fixedTime() {
    return static_cast<float>(Current().fixedTime);
}
float Time::timeScale() {
    return Current().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A NaN fails the comparison and ends as 0, like a negative scale; 250 becomes 100.
    Runtime::Current().clock().timeScale = scale > 0 ? std::min(scale, MaximumTimeScale) : 0;
}

int MaxFixedStepsPerFrame(const Clock& clock) {
    constexpr int Ceiling = 10000;
    // Written as a negation so that NaN is caught along with zero and negative steps, before the
    // division.
    if (!(clock.fixedDeltaTime > 0)) return Ceiling;
    // With the defaults, 1/3 s over 0.02 s is 16.7, so 17 steps; at time scale 2 it is 34. Scales
    // below 1 count as 1.
    const double steps =
        std::ceil(clock.maximumDeltaTime * std::max(1.0f, clock.timeScale) / clock.fixedDeltaTime);
    // Checked before the cast, because converting a NaN or a double beyond int's range is
    // undefined.
    if (!(steps < Ceiling)) return Ceiling;
    // A maximumDeltaTime of 0 would give no steps; at least one is allowed.
    return std::max(1, static_cast<int>(steps));
}
std::uint64_t Time::frameCount() {
    return Current().frameCount;
}

}  // namespace Engine
