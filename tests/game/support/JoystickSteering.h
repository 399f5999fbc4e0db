// Frame stepping and a finger on the play menu's joystick, shared by the level fixtures. The fixture
// (CRTP) provides `runtime`, `joystick` and `player`.
#pragma once

#include <algorithm>
#include <functional>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace QuillfenTests {

template <typename Fixture>
class JoystickSteering {
protected:
    static constexpr Engine::Vector2 kPress{540, 600};

    void Frames(int count) { Self().runtime.RunFrames(count); }
    void RunSeconds(double seconds) { Self().runtime.RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds) {
        return Self().runtime.RunUntil(condition, maxSeconds);
    }
    static double Now() { return Engine::Time::timeAsDouble(); }

    // The finger goes down on the joystick area; one frame later it holds the stick deflected by
    // `value` (each axis in -1..1).
    void Hold(Engine::Vector2 value) {
        Engine::InputScript script;
        script.At(1).PointerDown(0, kPress).At(2).PointerMove(0, kPress + value * Self().joystick->Radius());
        Engine::Input::Play(script);
        Frames(2);
        _held = true;
    }
    void MoveFinger(Engine::Vector2 value) {
        Engine::InputScript script;
        script.At(1).PointerMove(0, kPress + value * Self().joystick->Radius());
        Engine::Input::Play(script);
        Frames(1);
    }
    void Release() {
        if (!_held) return;
        Engine::InputScript script;
        script.At(1).PointerUp(0, kPress);
        Engine::Input::Play(script);
        Frames(1);
        _held = false;
    }
    // Steers the player toward `target` on the ground plane until it is within `stopDistance` (or `until`
    // holds), re-aiming the stick every frame, then lets go. False when it did not get there in time.
    bool WalkTo(Engine::Vector3 target, float stopDistance = 0.3f, double maxSeconds = 10,
                const std::function<bool()>& until = {}) {
        const double deadline = Now() + maxSeconds;
        auto offset = [&] {
            Engine::Vector3 d = target - Self().player->transform().position();
            return Engine::Vector2(d.x, d.z);
        };
        auto done = [&] { return glm::length(offset()) <= stopDistance || (until && until()); };
        if (!done()) {
            Hold(glm::normalize(offset()));
            while (!done() && Now() < deadline) {
                // Slow down on the last stretch so that the stop is not overshot.
                const float length = glm::length(offset());
                MoveFinger(glm::normalize(offset()) * std::min(1.f, std::max(0.3f, length / 1.5f)));
            }
        }
        Release();
        return done();
    }

    static float Distance2D(const Engine::Vector3& a, const Engine::Vector3& b) {
        return glm::length(Engine::Vector2(a.x - b.x, a.z - b.z));
    }

private:
    Fixture& Self() { return static_cast<Fixture&>(*this); }
    bool _held = false;
};

}  // namespace QuillfenTests
