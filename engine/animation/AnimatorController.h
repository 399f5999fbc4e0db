// The authored state machine an Animator plays: parameters with defaults, states with lengths, loop
// flags, speeds, the model clips they play and timed events, and the transitions between them (from a
// state or from any state).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "engine/data/Asset.h"

namespace Engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

// Bool and trigger conditions use If / IfNot; floats Greater / Less; ints all but If / IfNot.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    void Reflect(Reflector& r);
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;

    void Reflect(Reflector& r);
};

// Taken when every condition holds and, with hasExitTime, once the source state's normalised time has
// reached exitTime (on a looping state an exit time below 1 is met once in every loop). A transition
// needs a condition or an exit time. duration 0 switches at once; a longer one keeps the source
// playing (and firing its events) beside the destination for that many seconds, then switches.
struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    // For transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = true;

    void Reflect(Reflector& r);
};

// At `time` seconds into its state, calls the zero-argument method `functionName` on every component
// of the animator's object that has one.
struct AnimationEvent {
    float time = 0;
    std::string functionName;

    void Reflect(Reflector& r);
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    // A float parameter the speed is multiplied by ("RunSpeed"); empty for none.
    std::string speedParameter;
    // The clip of the animated model this state plays, stretched to the state's length; empty for none.
    std::string clip;
    std::vector<AnimationEvent> events;
    std::vector<AnimatorStateTransition> transitions;

    void Reflect(Reflector& r);
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    // Checked before the current state's own transitions, in every state.
    std::vector<AnimatorStateTransition> anyStateTransitions;
    // Where an animator starts; empty means the first state.
    std::string defaultState;

    void Reflect(Reflector& r) override;
    // Rejects names that lead nowhere, so bad data fails when it loads.
    void OnLoaded() override;

    // -1 when absent.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int DefaultStateIndex() const;
    // Problems of the data, each as "<field path>: <problem>": transitions to unknown states, conditions
    // on unknown parameters or of the wrong mode, transitions with neither condition nor exit time,
    // duplicate names. Empty when sound.
    std::vector<std::string> Validate() const;
};

}  // namespace Engine

ENGINE_ENUM(Engine::AnimatorControllerParameterType, Float, Int, Bool, Trigger)
ENGINE_ENUM(Engine::AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)
