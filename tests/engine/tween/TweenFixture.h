// A headless runtime with a frame length that samples tweens at exact fractions, and vector checks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace Testing {

inline Engine::RuntimeOptions TweenOptions(double frameLength) {
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    options.headlessFrameLength = frameLength;
    return options;
}

// Eighth-second frames: a one-second tween is at 1/4, 1/2 and 3/4 after 2, 4 and 6 frames.
struct TweenRuntime {
    explicit TweenRuntime(double frameLength = 0.125) : runtime(TweenOptions(frameLength)) {
        runtime.Startup();
    }
    Engine::Runtime runtime;
};

// A cube at the origin and a linear move of its x from 0 to 8 over one second that records its callbacks.
struct CubeMoveTest : ::testing::Test {
    TweenRuntime headless;
    Engine::Runtime& rt = headless.runtime;
    Engine::GameObject& object = Engine::GameObject::Create("cube");
    Engine::Transform& transform = object.transform();
    std::vector<std::string> events;

    float X() const { return transform.position().x; }
    Engine::TweenRef MoveX8() {
        return Engine::Tweens::MoveX(transform, 8, 1)
            .SetEase(Engine::Ease::Linear)
            .OnStart([this] { events.push_back("start"); })
            .OnStepComplete([this] { events.push_back("step"); })
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
    }
};

inline ::testing::AssertionResult Near(const Engine::Vector3& actual, const Engine::Vector3& expected,
                                       float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << Engine::ToText(actual) << ", expected " << Engine::ToText(expected);
}

// Same rotation (either sign of the quaternion).
inline ::testing::AssertionResult SameRotation(const Engine::Quaternion& actual,
                                               const Engine::Quaternion& expected,
                                               float toleranceDegrees = 0.01f) {
    float angle = Engine::Angle(actual, expected);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations " << angle << " degrees apart: got " << Engine::ToText(Engine::EulerAngles(actual))
           << ", expected " << Engine::ToText(Engine::EulerAngles(expected));
}

}  // namespace Testing
