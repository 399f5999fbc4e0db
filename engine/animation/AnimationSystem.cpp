// Registration and the per-frame step of animators.
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

// Steps the registered animators that are active and enabled, from a list kept sorted by instance
// id. While a step runs the list keeps its size: Add parks newcomers in a second list and Remove
// leaves a null behind. The outermost Advance settles both at its end, so its index loop survives
// events that add or remove animators.
ENGINE_REGISTER_SUBSYSTEM(AnimationSystem, SubsystemRank::AnimationSystem)

void AnimationSystem::AdvanceAnimation() {
    Advance(Runtime::Current().clock().deltaTime);
}

void AnimationSystem::Advance(float deltaTime) {
    // A depth count and not a flag: if an event calls Advance again, the inner call must not
    // compact the list under the outer loop.
    ++_advancing;
    // Animators added by an event begin next step.
    const size_t count = _animators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = _animators[i];
        if (!animator || !animator->isActiveAndEnabled()) continue;
        Runtime::Guard([&] { animator->Advance(deltaTime); });
    }
    --_advancing;
    if (_advancing > 0) return;
    if (_holes) std::erase(_animators, nullptr);
    _holes = false;
    for (Animator* added : _added) Insert(*added);
    _added.clear();
}

void AnimationSystem::Add(Animator& animator) {
    if (animator._registered) return;
    animator._registered = true;
    if (_advancing > 0)
        _added.push_back(&animator);
    else
        Insert(animator);
}

// Sorting by id puts a re-enabled animator back in its old place: id 5 returns between 3 and 8.
void AnimationSystem::Insert(Animator& animator) {
    auto at =
        std::upper_bound(_animators.begin(), _animators.end(), animator.GetInstanceID(),
                         [](std::uint64_t id, const Animator* other) { return id < other->GetInstanceID(); });
    _animators.insert(at, &animator);
}

void AnimationSystem::Remove(Animator& animator) {
    if (!animator._registered) return;
    // Cleared first thing, so a repeated Remove does nothing and a later Add registers again.
    animator._registered = false;
    std::erase(_added, &animator);
    auto it = std::find(_animators.begin(), _animators.end(), &animator);
    if (it == _animators.end()) return;
    if (_advancing > 0) {
        *it = nullptr;
        _holes = true;
    } else {
        _animators.erase(it);
    }
}

size_t AnimationSystem::AnimatorCount() const {
    return static_cast<size_t>(
               std::count_if(_animators.begin(), _animators.end(), [](auto* a) { return a; })) +
           _added.size();
}

}  // namespace Engine
