// Tests of draw-time motion: each wave's value over time, and a pose of summed channels pivoting at the feet.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/animation/DrawMotion.h"

namespace {

using Engine::MotionChannel;
using Engine::MotionTarget;
using Engine::MotionWave;

TEST(DrawMotion, EachWaveHasItsValueAtTheGivenTime) {
    struct Case {
        MotionWave wave;
        float frequency, duration, seconds, expected;
    };
    const Case cases[] = {
        {MotionWave::Constant, 1, 1, 7, 2},
        {MotionWave::Bounce, 2, 1, 0.25f, 2},       // top of the first bounce
        {MotionWave::Bounce, 2, 1, 0.5f, 0},        // feet down between bounces
        {MotionWave::Bounce, 2, 1, 0.75f, 2},       // and up again, never below
        {MotionWave::Sine, 1, 1, 0.75f, -2},        // sines swing both ways
        {MotionWave::Sawtooth, 1, 1, 1.25f, 0.5f},  // a quarter into the second turn
        {MotionWave::Swing, 1, 0.5f, 0.25f, 2},     // out at half the duration
        {MotionWave::Swing, 1, 0.5f, 3, 0},         // back at rest afterwards
        {MotionWave::EaseOut, 1, 0.5f, 0.25f, 1.5f},
        {MotionWave::EaseOut, 1, 0.5f, 9, 2},  // held at its end
        {MotionWave::Sine, 1, 1, -1, 0},       // before the start counts as the start
    };
    for (const auto& c : cases) {
        MotionChannel channel;
        channel.wave = c.wave;
        channel.amplitude = 2;
        channel.frequency = c.frequency;
        channel.duration = c.duration;
        EXPECT_NEAR(channel.Value(c.seconds), c.expected, 1e-4f)
            << Engine::ToText(c.wave) << " at " << c.seconds;
    }
}

TEST(DrawMotion, APoseLiftsAndTurnsTheBodyAboutItsFeet) {
    EXPECT_EQ(Engine::DrawMotionPose({}, 0.3f, 0.8f), Engine::Matrix4(1));

    MotionChannel lift{MotionTarget::Lift, MotionWave::Constant, 0.5f};
    MotionChannel tip{MotionTarget::Pitch, MotionWave::Constant, -90};
    const Engine::Matrix4 lifted = Engine::DrawMotionPose({lift, lift}, 0, 0.8f);
    EXPECT_NEAR((lifted * Engine::Vector4(0, -0.8f, 0, 1)).y, 0.2f, 1e-4f) << "channels of a target add up";

    // Tipped over: the feet stay where they were and the head lies on the ground.
    const Engine::Matrix4 fallen = Engine::DrawMotionPose({tip}, 0, 0.8f);
    const Engine::Vector4 feet = fallen * Engine::Vector4(0, -0.8f, 0, 1);
    const Engine::Vector4 head = fallen * Engine::Vector4(0, 0.8f, 0, 1);
    EXPECT_NEAR(feet.y, -0.8f, 1e-4f);
    EXPECT_NEAR(feet.z, 0, 1e-4f);
    EXPECT_NEAR(head.y, -0.8f, 1e-4f);
    EXPECT_NEAR(std::abs(head.z), 1.6f, 1e-4f);
}

}  // namespace
