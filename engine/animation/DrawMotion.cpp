// Each wave is a closed-form function of time, so a pose costs a few sines per character.
#include "engine/animation/DrawMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/data/Reflector.h"

namespace Engine {
namespace {
// Evaluates wave channels at a given time and combines them into one matrix. MotionChannel::Value
// yields a single number per channel, and DrawMotionPose sums these by target before building the
// matrix. Nothing is remembered between calls, so times may be skipped, repeated or taken in any
// order.
constexpr float Pi = 3.14159265f;
}

void MotionChannel::Reflect(Reflector& r) {
    r.Field("target", target);
    r.Field("wave", wave);
    r.Field("amplitude", amplitude);
    r.Field("frequency", frequency);
    r.Field("duration", duration);
}

float MotionChannel::Value(float seconds) const {
    const float t = std::max(seconds, 0.f);
    // A duration of zero or less counts as already finished, which avoids the division: EaseOut
    // then gives its full amplitude at once.
    const float k = duration > 0 ? std::clamp(t / duration, 0.f, 1.f) : 1.f;
    switch (wave) {
        case MotionWave::Constant:
            return amplitude;
        case MotionWave::Bounce:
            return amplitude * std::fabs(std::sin(Pi * frequency * t));
        case MotionWave::Sine:
            return amplitude * std::sin(2 * Pi * frequency * t);
        case MotionWave::Sawtooth:
            return amplitude * std::fmod(frequency * t, 1.f);
        case MotionWave::Swing:
            return amplitude * std::sin(Pi * k);
        case MotionWave::EaseOut:
            // Fast at first, then slowing: halfway through, 1 - 0.5 * 0.5 gives 0.75 of the
            // amplitude.
            return amplitude * (1 - (1 - k) * (1 - k));
    }
    return 0;
}

Matrix4 DrawMotionPose(const std::vector<MotionChannel>& channels, float seconds, float feetHeight) {
    if (channels.empty()) return Matrix4(1);
    Vector3 lift(0), turn(0);
    for (const MotionChannel& channel : channels) {
        const float value = channel.Value(seconds);
        switch (channel.target) {
            case MotionTarget::Lift:
                lift.y += value;
                break;
            case MotionTarget::Pitch:
                turn.x += value;
                break;
            case MotionTarget::Yaw:
                turn.y += value;
                break;
            case MotionTarget::Roll:
                turn.z += value;
                break;
        }
    }
    const Vector3 pivot(0, -feetHeight, 0);
    // Applied from right to left: feet to the origin, turn, then back with the lift added. With
    // feetHeight 1, a point at y = -1 moves to 0, is unmoved by the turn and returns to -1 plus
    // the lift.
    return glm::translate(Matrix4(1), lift + pivot) * glm::mat4_cast(Euler(turn)) *
           glm::translate(Matrix4(1), -pivot);
}

}  // namespace Engine
