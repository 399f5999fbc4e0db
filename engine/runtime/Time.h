// The clocks of the current runtime: game time (scaled), unscaled time, real time, frame and fixed steps.
#pragma once

#include <cstdint>

namespace Engine {

struct Clock {
    double gameTime = 0;      // sum of scaled frame deltas
    double unscaledTime = 0;  // sum of unscaled frame deltas
    double realTime = 0;      // time since start-up (measured, or advanced by the headless frame)
    double fixedTime = 0;     // game time of the last fixed step
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.f / 3.f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// The fixed steps one frame may run: those of the longest frame (maximumDeltaTime, at the time scale),
// and never more than 10,000. A backlog beyond them is dropped, as engines cap the time simulated in one
// frame, so that a tiny step or a huge time scale slows the game down instead of never ending a frame.
int MaxFixedStepsPerFrame(const Clock& clock);

// The time scale is kept within 0 to 100; a NaN counts as 0.
constexpr float MaximumTimeScale = 100;

class Time {
public:
    static float time();       // game time of the current frame (fixed time inside a fixed step)
    static float deltaTime();  // frame delta, or the fixed delta inside a fixed step
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
    static double timeAsDouble();
    static double realtimeAsDouble();
    static const Clock& clock();
};

}  // namespace Engine
