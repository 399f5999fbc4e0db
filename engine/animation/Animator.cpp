// The animator's state machine: binding a controller, stepping state time, events and transitions.
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "engine/animation/AnimationSystem.h"
#include "engine/data/MethodRegistry.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

namespace Engine {

namespace {
// Clock sums land a hair off exact times; an event or exit time this close counts as reached.
constexpr double kEpsilon = 1e-6;
// A looping state far shorter than a frame still fires each pass, up to this many per step.
constexpr double kMaxPassesPerStep = 1000;

// CurrentStateName returns a reference, so the empty answer needs an object that outlives the
// call.
const std::string kNoName;
}  // namespace

// Lists the authored settings only; parameter values and the playing state are left out.
void Animator::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("runtimeAnimatorController", runtimeAnimatorController);
    r.Field("speed", speed);
    r.Field("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
}

// ---- Life cycle ----

void Animator::EngineActivate() {
    Behaviour::EngineActivate();
    if (enabled()) Runtime::Current().Get<AnimationSystem>().Add(*this);
}

void Animator::EngineDeactivate() {
    Behaviour::EngineDeactivate();
    Runtime::Current().Get<AnimationSystem>().Remove(*this);
    // Only drops the binding; the values are reset when something next needs them, through
    // EnsureBound.
    if (!keepAnimatorStateOnDisable) Rebind();
}

void Animator::EngineMarkedDestroyed() {
    // Leaves the step as soon as the object is marked. EngineDestroy removes it again, which
    // Remove ignores when it is already gone.
    Runtime::Current().Get<AnimationSystem>().Remove(*this);
}

void Animator::EngineDestroy() {
    Behaviour::EngineDestroy();
    Runtime::Current().Get<AnimationSystem>().Remove(*this);
}

// ---- Binding ----

bool Animator::EnsureBound() {
    // Binds again when the controller was swapped or its parameter count changed. Any other edit
    // to the same controller, such as a new transition, goes unnoticed until Rebind is called.
    if (_bound != runtimeAnimatorController || (_bound && _values.size() != _bound->parameters.size()))
        Bind();
    return _bound != nullptr;
}

// Forgetting the controller is enough: the next EnsureBound sees the mismatch and runs Bind, which
// resets everything. Until then the state queries report that nothing plays, and a step in
// progress stops at its next StillValid check.
void Animator::Rebind() {
    _bound = nullptr;
}

// Resets all playback, a pending Play included, then turns the names in the controller into
// indices so that stepping needs no lookups. State and parameter indices stay usable only while
// the controller keeps its order.
void Animator::Bind() {
    _bound = runtimeAnimatorController;
    _values.clear();
    _transitions.clear();
    _anyTransitions.clear();
    _current = _next = Playing{};
    _entered = _inTransition = false;
    _pendingState = -1;
    if (!_bound) return;
    for (const auto& p : _bound->parameters) _values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    // One list per state, even if empty, because TakeTransitions indexes it by state without a
    // check.
    _transitions.resize(_bound->states.size());
    _speedParameters.assign(_bound->states.size(), -1);
    for (size_t s = 0; s < _bound->states.size(); ++s) {
        const auto& state = _bound->states[s];
        if (!state.speedParameter.empty()) {
            const int p = _bound->FindParameter(state.speedParameter);
            // An unknown or non-float parameter leaves -1 in place, so the state runs at its
            // authored speed alone.
            if (p >= 0 && _bound->parameters[p].type == AnimatorControllerParameterType::Float)
                _speedParameters[s] = p;
            else
                Log::Error("Animator on '{}': state '{}' takes its speed from '{}', not a float parameter.",
                           name(), state.name, state.speedParameter);
        }
        for (const auto& authored : state.transitions) {
            Transition t;
            if (Resolve(authored, state.name, t)) _transitions[s].push_back(std::move(t));
        }
    }
    for (const auto& authored : _bound->anyStateTransitions) {
        Transition t;
        if (Resolve(authored, "Any State", t)) _anyTransitions.push_back(std::move(t));
    }
}

// Translates one authored transition and returns false if it cannot be used. By then `out` may be
// partly filled, so the caller must drop it.
bool Animator::Resolve(const AnimatorStateTransition& authored, std::string_view from, Transition& out) {
    out.destination = _bound->FindState(authored.destinationState);
    out.hasExitTime = authored.hasExitTime;
    out.exitTime = authored.exitTime;
    // A negative duration becomes 0, which TakeTransitions treats as an immediate switch.
    out.duration = std::max(0.f, authored.duration);
    out.canTransitionToSelf = authored.canTransitionToSelf;
    if (out.destination < 0) {
        Log::Error("Animator on '{}': transition from '{}' leads to unknown state '{}'; it is ignored.",
                   name(), from, authored.destinationState);
        return false;
    }
    // With nothing to test, Holds would be true at once and the state would be left at the first
    // check.
    if (authored.conditions.empty() && !authored.hasExitTime) {
        Log::Warning(
            "Animator on '{}': transition from '{}' to '{}' has neither a condition nor an exit time; "
            "it is ignored.",
            name(), from, authored.destinationState);
        return false;
    }
    for (const auto& c : authored.conditions) {
        const int p = _bound->FindParameter(c.parameter);
        if (p < 0) {
            Log::Error(
                "Animator on '{}': transition from '{}' to '{}' tests unknown parameter '{}'; it is ignored.",
                name(), from, authored.destinationState, c.parameter);
            return false;
        }
        out.conditions.push_back({p, _bound->parameters[p].type, c.mode, c.threshold});
    }
    return true;
}

// ---- Parameters ----

Animator::Value* Animator::Find(std::string_view parameter, AnimatorControllerParameterType type,
                                const char* setter) {
    // Shares the const lookup; casting const away is legal because the value belongs to this
    // non-const object.
    return const_cast<Value*>(std::as_const(*this).Find(parameter, type, setter));
}

const Animator::Value* Animator::Find(std::string_view parameter, AnimatorControllerParameterType type,
                                      const char* getter) const {
    // Binding here lets parameters be set before the first step. Advance then finds the controller
    // already bound and keeps those values.
    if (!const_cast<Animator*>(this)->EnsureBound()) {
        Log::Warning("Animator.{} on '{}': no animator controller is set.", getter, name());
        return nullptr;
    }
    const int index = _bound->FindParameter(parameter);
    if (index < 0) {
        Log::Warning("Animator.{} on '{}': parameter '{}' does not exist.", getter, name(), parameter);
        return nullptr;
    }
    if (_bound->parameters[index].type != type) {
        Log::Warning("Animator.{} on '{}': parameter '{}' is a {}.", getter, name(), parameter,
                     ToText(_bound->parameters[index].type));
        return nullptr;
    }
    // Points into _values, so it is good only until the next Bind; the setters and getters use it
    // at once.
    return &_values[index];
}

void Animator::SetBool(std::string_view parameter, bool value) {
    if (Value* v = Find(parameter, AnimatorControllerParameterType::Bool, "SetBool")) v->b = value;
}
void Animator::SetFloat(std::string_view parameter, float value) {
    if (Value* v = Find(parameter, AnimatorControllerParameterType::Float, "SetFloat")) v->f = value;
}
void Animator::SetInteger(std::string_view parameter, int value) {
    if (Value* v = Find(parameter, AnimatorControllerParameterType::Int, "SetInteger")) v->i = value;
}
// A trigger shares the bool slot of Value; TakeTransitions clears it when a transition that tests
// it is taken.
void Animator::SetTrigger(std::string_view parameter) {
    if (Value* v = Find(parameter, AnimatorControllerParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view parameter) {
    if (Value* v = Find(parameter, AnimatorControllerParameterType::Trigger, "ResetTrigger")) v->b = false;
}
bool Animator::GetBool(std::string_view parameter) const {
    const Value* v = Find(parameter, AnimatorControllerParameterType::Bool, "GetBool");
    return v && v->b;
}
float Animator::GetFloat(std::string_view parameter) const {
    const Value* v = Find(parameter, AnimatorControllerParameterType::Float, "GetFloat");
    return v ? v->f : 0.f;
}
int Animator::GetInteger(std::string_view parameter) const {
    const Value* v = Find(parameter, AnimatorControllerParameterType::Int, "GetInteger");
    return v ? v->i : 0;
}
bool Animator::HasParameter(std::string_view parameter) const {
    // Asks the controller directly, so it neither binds nor logs.
    return runtimeAnimatorController && runtimeAnimatorController->FindParameter(parameter) >= 0;
}

// ---- States ----

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!EnsureBound()) {
        Log::Warning("Animator.Play on '{}': no animator controller is set.", name());
        return;
    }
    const int state = _bound->FindState(stateName);
    if (state < 0) {
        Log::Warning("Animator.Play on '{}': state '{}' could not be found.", name(), stateName);
        return;
    }
    // Only noted here and entered by the next Advance, so a second Play before that step replaces
    // the first.
    _pendingState = state;
    _pendingNormalized = std::max(0.f, normalizedTime);
}

const std::string& Animator::CurrentStateName() const {
    if (_bound != runtimeAnimatorController || !_bound || _current.state < 0) return kNoName;
    return _bound->states[_current.state].name;
}

// Time 3 in a state of length 2 gives 1.5. A state without length counts as finished at 1, which
// also avoids dividing by zero.
double Animator::Normalized(const Playing& playing) const {
    const float length = _bound->states[playing.state].length;
    return length > kEpsilon ? playing.time / length : 1.0;
}

AnimatorStateInfo Animator::Info(const Playing& playing) const {
    if (_bound != runtimeAnimatorController || !_bound || playing.state < 0) return {};
    const auto& state = _bound->states[playing.state];
    // The name and the state pointer refer into the controller, so the result must not outlive its
    // states.
    return {state.name, static_cast<float>(Normalized(playing)), state.length, state.speed, state.loop,
            &state};
}

float Animator::NormalizedTime() const {
    return Info(_current).normalizedTime;
}
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    return Info(_current);
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
    return _inTransition ? Info(_next) : AnimatorStateInfo{};
}

// ---- Stepping ----

void Animator::Advance(float deltaTime) {
    if (!EnsureBound() || _bound->states.empty()) return;
    // Negative time or speed counts as 0, so playback can stand still but not run backwards.
    const double delta = std::max(0.0, static_cast<double>(deltaTime) * std::max(0.f, speed));
    // A requested state goes ahead of the default one and of any running transition. The step that
    // enters a state adds no delta to it.
    if (_pendingState >= 0) {
        const int state = _pendingState;
        // Cleared before Enter, because an event fired there may call Play again and that request
        // must last until the next step.
        _pendingState = -1;
        _inTransition = false;
        _entered = true;
        // Play takes normalised time and Playing holds seconds: 0.5 of a state of length 2 starts
        // at 1.
        if (!Enter(_current, state, _pendingNormalized * _bound->states[state].length)) return;
    } else if (!_entered) {
        const int state = _bound->DefaultStateIndex();
        if (state < 0) return;
        _entered = true;
        if (!Enter(_current, state, 0)) return;
    } else {
        if (!Step(_current, delta)) return;
        // During a transition both states move on and both fire their events, the one being left
        // first.
        if (_inTransition) {
            if (!Step(_next, delta)) return;
            _transitionLeft -= delta;
            if (_transitionLeft <= kEpsilon) {
                // The entered state takes over with the time it has already played. As the
                // transition is over, the check below may start another in the same step.
                _current = _next;
                _inTransition = false;
            }
        }
    }
    // No transition is considered while one runs, not even from any state. The result can be
    // ignored because StillValid is asked again right after.
    if (!_inTransition) TakeTransitions();
    if (StillValid()) ApplyPose();
}

// False once an event has destroyed the animator, swapped its controller or called Rebind. The
// state indices must not be used after that.
bool Animator::StillValid() const {
    return IsAlive() && _bound == runtimeAnimatorController && _bound;
}

bool Animator::Enter(Playing& playing, int state, double time) {
    playing.state = state;
    playing.time = time;
    // Set equal to the entry time so that nothing counts as passed on entry: a loop entered at 0.9
    // with exit time 0.5 waits until 1.5.
    playing.previousNormalized = Normalized(playing);
    // What sits exactly at the entry time fires on entry.
    return FireEvents(playing, time - 10 * kEpsilon, time);
}

bool Animator::Step(Playing& playing, double delta) {
    // Must be read before the time moves, since ExitTimeReached compares the two to see what this
    // step crossed.
    playing.previousNormalized = Normalized(playing);
    const double from = playing.time;
    playing.time += delta * StateSpeed(playing.state);
    return FireEvents(playing, from, playing.time);
}

// The authored speed times its parameter, if it has one: 2 with a parameter of 0.5 gives 1.
// Negative factors count as 0.
double Animator::StateSpeed(int state) const {
    double speed = std::max(0.f, _bound->states[state].speed);
    if (const int p = _speedParameters[state]; p >= 0) speed *= std::max(0.f, _values[p].f);
    return speed;
}

// With a duration of 0.4 and 0.1 left the weight is 1 - 0.25 = 0.75.
float Animator::TransitionWeight() const {
    if (!_inTransition || _transitionDuration <= kEpsilon) return 0;
    return static_cast<float>(std::clamp(1 - _transitionLeft / _transitionDuration, 0.0, 1.0));
}

// Fires the events after `from` up to and including `to`, so one on the border of two steps fires
// once. In a loop of length 1, a step from 0.9 to 2.1 touches passes 0 to 2; an event at 0.5 is
// due at 0.5, 1.5 and 2.5, and only 1.5 lies inside.
bool Animator::FireEvents(const Playing& playing, double from, double to) {
    const AnimatorState& state = _bound->states[playing.state];
    // A step that adds no time, as at speed 0, fires nothing.
    if (state.events.empty() || to <= from) return true;
    const double length = state.length;
    // Passes of the clip this step touches; a clip that does not loop has only the first.
    double firstPass = 0, lastPass = 0;
    if (state.loop && length > kEpsilon) {
        firstPass = std::max(0.0, std::floor(from / length));
        lastPass = std::min(std::floor((to + kEpsilon) / length), firstPass + kMaxPassesPerStep);
    }
    // Events in time order, authored order among equal times; one past the clip's end is never reached.
    auto key = [&](size_t i) {
        // The index breaks ties between equal times, and a negative time counts as 0.
        return std::pair<double, size_t>(std::clamp<double>(state.events[i].time, 0, length), i);
    };
    for (double pass = firstPass; pass <= lastPass; ++pass) {
        // Picks the smallest key above the last one in each round, which gives sorted order
        // without sorting or copying the events. Starting at minus infinity lets an event at time
        // 0 be the first.
        std::pair<double, size_t> last(-std::numeric_limits<double>::infinity(), 0);
        while (true) {
            bool found = false;
            std::pair<double, size_t> next;
            for (size_t i = 0; i < state.events.size(); ++i) {
                if (state.events[i].time > length + kEpsilon) continue;
                const auto k = key(i);
                if (k > last && (!found || k < next)) {
                    next = k;
                    found = true;
                }
            }
            if (!found) break;
            last = next;
            const double at = pass * length + next.first;
            // The tolerance is on both ends, so an event accepted slightly early at the end of one
            // step is not fired again by the next.
            if (at > from + kEpsilon && at <= to + kEpsilon)
                if (!FireEvent(state, state.events[next.second])) return false;
        }
    }
    return true;
}

// Calls the named method on each live component that has it, not just the first. The components
// are gathered as Refs beforehand, because a handler may add or destroy components while the calls
// run.
bool Animator::FireEvent(const AnimatorState& state, const AnimationEvent& event) {
    const auto& components = gameObject().components();
    _receivers.clear();
    for (const auto& c : components)
        if (c->IsAlive()) _receivers.emplace_back(c.get());
    const std::tuple<> noArguments;
    bool received = false;
    for (size_t i = 0; i < _receivers.size(); ++i) {
        Component* receiver = _receivers[i].get();
        // Destroyed by an earlier handler of this same event.
        if (!receiver) continue;
        const auto* invoke = MethodRegistry::Find(*receiver, event.functionName, typeid(std::tuple<>));
        if (!invoke) continue;
        received = true;
        Runtime::Guard([&] { (*invoke)(*receiver, &noArguments); });
        // The false passes up through FireEvents to Advance, which ends the step before it touches
        // the controller again.
        if (!StillValid()) return false;
    }
    if (!received)
        Log::Warning("Animation event '{}' of state '{}' on '{}' has no receiver.", event.functionName,
                     state.name, name());
    return true;
}

bool Animator::ExitTimeReached(const Transition& transition) const {
    const double now = Normalized(_current);
    const double before = _current.previousNormalized;
    const double exit = transition.exitTime;
    if (_bound->states[_current.state].loop && exit < 1) {
        // Met once per loop: when the time passes exit, 1 + exit, 2 + exit, ...
        return now - exit + kEpsilon >= 0 &&
               std::floor(now - exit + kEpsilon) > std::floor(before - exit + kEpsilon);
    }
    return now + kEpsilon >= exit;
}

bool Animator::Holds(const Transition& transition) const {
    // Exit time and conditions must hold in the same step; for a looping state a condition met
    // between two crossings waits for the next one.
    if (transition.hasExitTime && !ExitTimeReached(transition)) return false;
    for (const auto& c : transition.conditions) {
        const Value& v = _values[c.parameter];
        bool met = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                // Serves bools and triggers alike, as both keep their value in this slot.
                met = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                met = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                met = c.type == AnimatorControllerParameterType::Int ? v.i > c.threshold : v.f > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                met = c.type == AnimatorControllerParameterType::Int ? v.i < c.threshold : v.f < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                met = static_cast<float>(v.i) == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                met = static_cast<float>(v.i) != c.threshold;
                break;
        }
        if (!met) return false;
    }
    return true;
}

bool Animator::TakeTransitions() {
    const Transition* taken = nullptr;
    // Transitions from any state go first, and within each list the first that holds wins, so
    // authored order is priority. The self check keeps one whose condition stays true from
    // restarting its own state at each step.
    for (const auto& t : _anyTransitions)
        if ((t.canTransitionToSelf || t.destination != _current.state) && Holds(t)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const auto& t : _transitions[_current.state])
            if (Holds(t)) {
                taken = &t;
                break;
            }
    if (!taken) return false;
    // Resets only the triggers this transition tests; others stay set for later. This comes before
    // Enter so that a trigger set by an entry event is not lost.
    for (const auto& c : taken->conditions)
        if (c.type == AnimatorControllerParameterType::Trigger) _values[c.parameter].b = false;
    // Replaces the current state at once, with no blend and no next state.
    if (taken->duration <= kEpsilon) return Enter(_current, taken->destination, 0);
    // Set before Enter, so a handler of an entry event already sees the transition. The state
    // being left stays in _current until Advance has used up the duration.
    _inTransition = true;
    _transitionLeft = _transitionDuration = taken->duration;
    return Enter(_next, taken->destination, 0);
}

ENGINE_REGISTER_COMPONENT(Animator, Behaviour);

}  // namespace Engine
