/*
 * Turns the draw motions of animator states into world-space matrices and finds the one that
 * applies to a given object. Gather rebuilds the list from the animators; For then climbs from an
 * object through its parents until one matches an entry. Pointers from For reach into that list,
 * so they hold only until the next Gather.
 */
#include "app/desktop/ProceduralMotion.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace App::Desktop {

void MotionPoses::Gather(const std::vector<Engine::Animator*>& animators) {
    _posed.clear();
    for (auto* animator : animators) {
        if (!animator->isActiveAndEnabled()) continue;
        const Engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
        if (!info.state || info.state->drawMotion.empty()) continue;
        // The state's own clock (its speed applied), so a faster run also bobs faster.
        const float seconds = info.normalizedTime * info.length;
        const Engine::Matrix4 pose = Engine::DrawMotionPose(info.state->drawMotion, seconds, FeetHeight);
        if (pose == Engine::Matrix4(1)) continue;
        const Engine::Matrix4 world = animator->transform().localToWorldMatrix();
        // Read from right to left: into the animator's local space, posed there, then back to the
        // world. It therefore goes in front of a renderer's own world matrix.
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
