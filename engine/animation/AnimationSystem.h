// The subsystem that advances every enabled Animator by game time in frame step 9, in creation order.
#pragma once

#include <vector>

#include "engine/runtime/Subsystem.h"

namespace Engine {

class Animator;

class AnimationSystem final : public Subsystem {
public:
    void AdvanceAnimation() override;
    void Shutdown() override {
        _animators.clear();
        _added.clear();
    }

    // Advances every registered animator by `deltaTime` seconds of game time.
    void Advance(float deltaTime);

    // Animators register while enabled on an active object.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t AnimatorCount() const;
    // Calls `visit` with every registered animator, in creation order (the renderer reads their states).
    template <typename Visit>
    void ForEachAnimator(Visit&& visit) const {
        for (Animator* animator : _animators)
            if (animator) visit(*animator);
    }

private:
    void Insert(Animator& animator);

    std::vector<Animator*> _added;      // registered during a step, inserted after it
    std::vector<Animator*> _animators;  // by instance id, so in creation order; null once removed mid-step
    int _advancing = 0;
    bool _holes = false;
};

}  // namespace Engine
