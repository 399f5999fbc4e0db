// A headless runtime with 1/16 s frames, an object with an Animator, and short builders for controllers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Testing {

using Engine::AnimatorCondition;
using Engine::AnimatorConditionMode;
using Engine::AnimatorControllerParameterType;
using Engine::AnimatorState;
using Engine::AnimatorStateTransition;

// Supplies builders for controller data and a fixture that plays a controller on a headless
// runtime. A test fills in the controller, calls Spawn, then runs frames and reads the animator.
// The builders return plain values, and a state is copied when it is put in the controller's list,
// so it must be finished before that.
inline Engine::AnimatorControllerParameter Parameter(std::string name, AnimatorControllerParameterType type) {
    Engine::AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

inline AnimatorState State(std::string name, float length, bool loop = false) {
    AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    return s;
}

inline AnimatorCondition Condition(AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
    // The values are matched by position, so their order must follow the member order of
    // AnimatorCondition.
    return {mode, std::move(parameter), threshold};
}

// Duration, exit time and the permission to restart the same state keep the defaults of the type;
// tests change them afterwards.
inline AnimatorStateTransition On(std::string destination, std::vector<AnimatorCondition> conditions) {
    AnimatorStateTransition t;
    t.destinationState = std::move(destination);
    t.conditions = std::move(conditions);
    return t;
}

inline AnimatorStateTransition AtExit(std::string destination, float exitTime,
                                      std::vector<AnimatorCondition> conditions = {}) {
    AnimatorStateTransition t = On(std::move(destination), std::move(conditions));
    t.hasExitTime = true;
    // Counted in passes through the state, not in seconds: 0.5 in a state of 0.5 s is reached
    // after 0.25 s.
    t.exitTime = exitTime;
    return t;
}

inline Engine::RuntimeOptions AnimationOptions() {
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    options.headlessFrameLength = 1.0 / 16;
    return options;
}

struct AnimatorTest : ::testing::Test {
    Engine::AnimatorController controller;  // outlives the runtime and its animators
    // Must stay declared below the controller, since members are destroyed in reverse order.
    Engine::Runtime runtime{AnimationOptions()};
    Engine::GameObject* object = nullptr;
    // Null until Spawn, and Current reads through it without a check.
    Engine::Animator* animator = nullptr;
    std::vector<std::string> trace;

    AnimatorTest() { runtime.Startup(); }

    // Call after the controller is built.
    Engine::Animator& Spawn() {
        // A second call replaces both pointers but leaves the earlier object in the runtime, so a
        // test that spawns in a loop destroys each one itself.
        object = &Engine::GameObject::Create("hero");
        animator = &object->AddComponent<Engine::Animator>();
        animator->runtimeAnimatorController = &controller;
        return *animator;
    }
    std::string Current() const { return animator->CurrentStateName(); }
    int Frame() const { return static_cast<int>(Engine::Time::frameCount()); }
};

}  // namespace Testing
