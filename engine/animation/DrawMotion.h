// Draw-time body motion of an animator state, for characters drawn without animated models: a few
// channels, each a wave over the state's time on the body's lift or one of its turns, summed and pivoted
// at the feet (so a falling body ends up lying on the ground instead of in it). Authored per state in the
// controller; it only changes what is drawn, never the scene's transforms.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Text.h"

namespace Engine {

class Reflector;

// Lift moves the body up (units); Pitch, Yaw and Roll turn it about X, Y and Z (degrees).
enum class MotionTarget { Lift, Pitch, Yaw, Roll };
// Of t seconds: Constant 1; Bounce |sin(pi f t)| (f bounces a second); Sine sin(2 pi f t); Sawtooth the
// fraction of f t; Swing sin(pi k) and EaseOut 1 - (1 - k)^2 with k = t / duration held at 1 afterwards.
enum class MotionWave { Constant, Bounce, Sine, Sawtooth, Swing, EaseOut };

struct MotionChannel {
    MotionTarget target = MotionTarget::Lift;
    MotionWave wave = MotionWave::Constant;
    float amplitude = 0;
    float frequency = 1;  // per second: Bounce, Sine, Sawtooth
    float duration = 1;   // seconds: Swing, EaseOut

    void Reflect(Reflector& r);
    // amplitude times the wave at `seconds` (negative times count as 0).
    float Value(float seconds) const;
};

// The pose at `seconds` into the state, in the animated object's local space with its feet `feetHeight`
// below its origin. Identity without channels.
Matrix4 DrawMotionPose(const std::vector<MotionChannel>& channels, float seconds, float feetHeight);

}  // namespace Engine

ENGINE_ENUM(Engine::MotionTarget, Lift, Pitch, Yaw, Roll)
ENGINE_ENUM(Engine::MotionWave, Constant, Bounce, Sine, Sawtooth, Swing, EaseOut)
