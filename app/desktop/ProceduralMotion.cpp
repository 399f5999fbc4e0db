// Each state's pose is a small closed-form function of time so that it costs a few sines per character;
// rotations pivot at the feet, so a falling body ends up lying on the ground instead of in it.
#include "app/desktop/ProceduralMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace App::Desktop {
namespace {

constexpr float Tau = 6.2831853f;

Engine::Matrix4 AboutFeet(const Engine::Vector3& lift, const Engine::Vector3& eulerDegrees, float feet) {
    const Engine::Vector3 pivot(0, -feet, 0);
    return glm::translate(Engine::Matrix4(1), lift + pivot) * glm::mat4_cast(Engine::Euler(eulerDegrees)) *
           glm::translate(Engine::Matrix4(1), -pivot);
}

float Bounce(float cyclesPerSecond, float seconds) {
    return std::fabs(std::sin(seconds * cyclesPerSecond * Tau * 0.5f));
}

}  // namespace

Engine::Matrix4 PoseForState(std::string_view state, float seconds, float feet) {
    const float t = std::max(seconds, 0.f);
    if (state == "Run") {
        // Two steps a second and a half: each lifts the body and rocks it a little.
        const float step = Bounce(2.6f, t);
        return AboutFeet({0, 0.14f * step, 0}, {8, 0, 5 * std::sin(t * 1.3f * Tau)}, feet);
    }
    if (state == "Attack") {
        // Wind up, then a fast turn through the swing, back to rest at the end.
        const float k = std::clamp(t / 0.5f, 0.f, 1.f);
        const float swing = std::sin(k * Tau * 0.5f);
        return AboutFeet({0, 0, 0}, {12 * swing, -50 * swing, 0}, feet);
    }
    if (state == "Death") {
        // Tips over backwards within half a second and stays down.
        const float k = std::clamp(t / 0.5f, 0.f, 1.f);
        const float eased = 1 - (1 - k) * (1 - k);
        return AboutFeet({0, 0, 0}, {-90 * eased, 0, 0}, feet);
    }
    if (state == "Dance1") {
        // Jumps while spinning once a second.
        return AboutFeet({0, 0.35f * Bounce(2, t), 0}, {0, 360 * std::fmod(t, 1.f), 0}, feet);
    }
    if (state == "Dance2") {
        // Sways from side to side on the beat.
        return AboutFeet({0, 0.12f * Bounce(2, t), 0}, {0, 0, 18 * std::sin(t * Tau)}, feet);
    }
    if (state == "Dance3") {
        // Twists left and right with a deep knee bounce.
        return AboutFeet({0, 0.2f * Bounce(1.5f, t), 0}, {0, 45 * std::sin(t * 0.75f * Tau), 0}, feet);
    }
    if (state == "Cry") {
        // Hangs forward, sobbing in short shakes.
        return AboutFeet({0, -0.05f * Bounce(3, t), 0}, {25, 0, 4 * std::sin(t * 6 * Tau)}, feet);
    }
    return Engine::Matrix4(1);
}

void MotionPoses::Gather(const std::vector<Engine::Animator*>& animators) {
    _posed.clear();
    for (auto* animator : animators) {
        if (!animator->enabled()) continue;
        const Engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
        if (info.name.empty() || info.name == "Idle") continue;
        // The state's own clock (its speed applied), so a faster run also bobs faster.
        const float seconds = info.normalizedTime * info.length;
        const Engine::Matrix4 pose = PoseForState(info.name, seconds);
        if (pose == Engine::Matrix4(1)) continue;
        const Engine::Matrix4 world = animator->transform().localToWorldMatrix();
        _posed.push_back({&animator->gameObject(), world * pose * glm::inverse(world)});
    }
}

const Engine::Matrix4* MotionPoses::For(const Engine::GameObject& object) const {
    if (_posed.empty()) return nullptr;
    for (const Engine::Transform* t = &object.transform(); t; t = t->parent()) {
        const Engine::GameObject* go = &t->gameObject();
        for (const auto& posed : _posed)
            if (posed.object == go) return &posed.correction;
    }
    return nullptr;
}

}  // namespace App::Desktop
