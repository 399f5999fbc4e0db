// Plays an AnimatorController on its object: parameter values, the current state and its time,
// transitions, and animation events that call named methods on the object's components. States that
// name a clip pose the first ModelInstance on the object or below it; a timed transition cross-fades
// from the state being left to the one being entered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/model/AnimationClip.h"
#include "engine/scene/Component.h"

namespace Engine {

class ModelInstance;

struct AnimatorStateInfo {
    std::string_view name;     // empty when nothing plays
    float normalizedTime = 0;  // time / length: 1.5 is halfway through the second loop
    float length = 0;          // seconds at speed 1
    float speed = 1;
    bool loop = false;
    const AnimatorState* state = nullptr;  // the authored state; null when nothing plays
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator final : public Behaviour {
public:
    AnimatorController* runtimeAnimatorController = nullptr;
    float speed = 1;
    // Off (the default): disabling the animator puts it back to its default state and parameters.
    bool keepAnimatorStateOnDisable = false;

    void Reflect(Reflector& r) override;

    // Parameters by name; an unknown name or a parameter of another type logs a warning.
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    // Stays set until a transition that tests it is taken, or until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Switches to the state at the next animation step, at the given normalised time (its events at
    // exactly that time fire); a transition in progress is dropped.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // The state playing; during a timed transition, the state being left.
    const std::string& CurrentStateName() const;
    float NormalizedTime() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    // The state being entered during a timed transition (empty otherwise).
    AnimatorStateInfo GetNextAnimatorStateInfo() const;
    bool IsInTransition() const { return _inTransition; }
    // How far a timed transition has come, 0 to 1: the weight of the entered state's clip in the pose
    // (the left state's is one minus it). 0 outside transitions.
    float TransitionWeight() const;

    // One animation step of `deltaTime` seconds before this animator's speed. The animation system
    // calls it in frame step 9 with the game delta: the first step enters the default state; later
    // steps advance the time, fire the events passed and take at most one transition.
    void Advance(float deltaTime);
    // Reads the controller again: parameters back to their defaults, the default state on the next step.
    void Rebind();

protected:
    void EngineActivate() override;
    void EngineDeactivate() override;
    void EngineMarkedDestroyed() override;
    void EngineDestroy() override;

private:
    friend class AnimationSystem;

    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Condition {
        int parameter;
        AnimatorControllerParameterType type;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int destination;
        bool hasExitTime;
        float exitTime;
        float duration;
        bool canTransitionToSelf;
        std::vector<Condition> conditions;
    };
    struct Playing {
        int state = -1;
        double time = 0;                // seconds into the state, its speed applied
        double previousNormalized = 0;  // before the last step, for exit times
    };

    bool EnsureBound();
    void Bind();
    bool Resolve(const AnimatorStateTransition& authored, std::string_view from, Transition& out);
    Value* Find(std::string_view name, AnimatorControllerParameterType type, const char* setter);
    const Value* Find(std::string_view name, AnimatorControllerParameterType type, const char* getter) const;
    double Normalized(const Playing& playing) const;
    AnimatorStateInfo Info(const Playing& playing) const;
    // Each returns false when the step must stop (the animator or its controller went away in an event).
    bool Enter(Playing& playing, int state, double time);
    bool Step(Playing& playing, double delta);
    bool FireEvents(const Playing& playing, double from, double to);
    bool FireEvent(const AnimatorState& state, const AnimationEvent& event);
    bool StillValid() const;
    bool Holds(const Transition& transition) const;
    bool ExitTimeReached(const Transition& transition) const;
    bool TakeTransitions();
    double StateSpeed(int state) const;
    // Samples the playing clips into the model's nodes (in AnimatorPose.cpp).
    void ApplyPose();
    void SamplePlaying(const Playing& playing, std::vector<NodePose>& pose, bool gameplayOnly) const;

    AnimatorController* _bound = nullptr;
    std::vector<Value> _values;
    std::vector<std::vector<Transition>> _transitions;  // per state
    std::vector<Transition> _anyTransitions;
    std::vector<int> _speedParameters;  // per state, -1 for none
    Playing _current, _next;
    bool _entered = false;
    bool _inTransition = false;
    double _transitionLeft = 0;
    double _transitionDuration = 0;
    int _pendingState = -1;
    float _pendingNormalized = 0;
    bool _registered = false;
    std::vector<Ref<Component>> _receivers;  // reused for every event
    Ref<ModelInstance> _model;
    std::uint64_t _modelSearchVersion = ~std::uint64_t{0};
    std::vector<NodePose> _pose, _fadeInPose;  // reused every step
};

}  // namespace Engine
