// Fields, look-ups and validation of animator controllers.
#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>

#include "engine/data/TypeRegistry.h"

namespace Engine {

// Describes the data of an animator controller to the reflector, resolves the names its parts use
// for each other, and checks those names after loading. States, parameters and transitions refer
// to one another by name, and FindState and FindParameter turn a name into an index by a linear
// scan. Validate builds on both look-ups and carries on after a problem, so one pass can report
// several. OnLoaded runs it and turns a non-empty result into a single exception.
void AnimatorControllerParameter::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("type", type);
    r.Field("defaultFloat", defaultFloat);
    r.Field("defaultInt", defaultInt);
    r.Field("defaultBool", defaultBool);
}

void AnimatorCondition::Reflect(Reflector& r) {
    r.Field("mode", mode);
    r.Field("parameter", parameter);
    r.Field("threshold", threshold);
}

void AnimatorStateTransition::Reflect(Reflector& r) {
    r.Field("destinationState", destinationState);
    r.Field("conditions", conditions);
    r.Field("hasExitTime", hasExitTime);
    r.Field("exitTime", exitTime);
    r.Field("duration", duration);
    r.Field("canTransitionToSelf", canTransitionToSelf);
}

void AnimationEvent::Reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("functionName", functionName);
}

void AnimatorState::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("length", length);
    r.Field("loop", loop);
    r.Field("speed", speed);
    r.Field("speedParameter", speedParameter);
    r.Field("clip", clip);
    r.Field("events", events);
    r.Field("transitions", transitions);
}

void AnimatorController::Reflect(Reflector& r) {
    // The base fields go through Asset's own Reflect; without this call they would not be visited
    // for controllers.
    Asset::Reflect(r);
    r.Field("parameters", parameters);
    r.Field("states", states);
    r.Field("anyStateTransitions", anyStateTransitions);
    r.Field("defaultState", defaultState);
}

// Throws one exception holding the whole list, so an author can mend several faults after one
// failed load. Validate's paths start below the fields object, which is why the file name and
// "$.fields." are put before each problem and not just before the first.
void AnimatorController::OnLoaded() {
    auto problems = Validate();
    if (problems.empty()) return;
    // "Controllers/Hero.json: $.fields.states[0]...: problem", as the other faults of authored data read.
    const std::string file = path().empty() ? std::string("AnimatorController") : path() + ".json";
    std::string message;
    for (const auto& problem : problems)
        message += (message.empty() ? "" : "; ") + file + ": $.fields." + problem;
    throw Exception(message);
}

// An exact comparison in which the first match wins, so a later state with the same name cannot be
// reached through this look-up. Validate relies on that to spot duplicates. The index holds only
// while the order of states is unchanged.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives -1 both without states and for a default name that matches none, so callers must check
// before indexing. The test for no states comes first because an empty name would otherwise yield
// index 0 of an empty list.
int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    if (defaultState.empty()) return 0;
    return FindState(defaultState);
}

namespace {

// Tells whether a condition's mode makes sense for its parameter's type. A trigger accepts If
// alone, unlike a bool, which also takes IfNot.
bool ModeFits(AnimatorControllerParameterType type, AnimatorConditionMode mode) {
    using Mode = AnimatorConditionMode;
    switch (type) {
        case AnimatorControllerParameterType::Bool:
            return mode == Mode::If || mode == Mode::IfNot;
        case AnimatorControllerParameterType::Trigger:
            return mode == Mode::If;
        case AnimatorControllerParameterType::Float:
            return mode == Mode::Greater || mode == Mode::Less;
        case AnimatorControllerParameterType::Int:
            // Written as an exclusion, so a mode added to the enum later would count as fitting
            // ints until this line is changed.
            return mode != Mode::If && mode != Mode::IfNot;
    }
    return false;
}

}  // namespace

// Changes nothing in the controller. A problem starts with the path of its field, which OnLoaded
// depends on when it adds the prefix.
std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> problems;
    // The look-up returns the first holder of a name, so an entry that gets back another index is
    // a repeat. With Speed, Jump, Speed, index 2 finds 0 and is reported, while index 0 finds
    // itself and passes.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (FindParameter(parameters[i].name) != static_cast<int>(i))
            problems.push_back(
                fmt::format("parameters[{}].name: parameter '{}' is declared twice", i, parameters[i].name));
    for (size_t i = 0; i < states.size(); ++i)
        if (FindState(states[i].name) != static_cast<int>(i))
            problems.push_back(
                fmt::format("states[{}].name: state '{}' is declared twice", i, states[i].name));
    // An empty name is no fault, since DefaultStateIndex then falls back to the first state.
    if (!defaultState.empty() && FindState(defaultState) < 0)
        problems.push_back(fmt::format("defaultState: default state '{}' does not exist", defaultState));

    for (size_t s = 0; s < states.size(); ++s) {
        const std::string& parameter = states[s].speedParameter;
        if (parameter.empty()) continue;
        const int p = FindParameter(parameter);
        // The test for -1 must stay first: it keeps the type test from indexing parameters with a
        // negative number.
        if (p < 0 || parameters[p].type != AnimatorControllerParameterType::Float)
            problems.push_back(
                fmt::format("states[{}].speedParameter: '{}' is not a float parameter", s, parameter));
    }

    // Shared by both kinds of transition: `at` is the field path that opens the message, `from`
    // the source as the reader should see it. The tests are independent, so one transition can add
    // several problems.
    auto check = [&](const AnimatorStateTransition& t, const std::string& at, std::string_view from) {
        if (FindState(t.destinationState) < 0)
            problems.push_back(
                fmt::format("{}.destinationState: transition from {} leads to unknown state '{}'", at, from,
                            t.destinationState));
        // An empty condition list has nothing left to fail, so without an exit time nothing would
        // hold the transition back.
        if (t.conditions.empty() && !t.hasExitTime)
            problems.push_back(
                fmt::format("{}: transition from {} to '{}' has neither a condition nor an exit time", at,
                            from, t.destinationState));
        for (size_t i = 0; i < t.conditions.size(); ++i) {
            const auto& c = t.conditions[i];
            const int p = FindParameter(c.parameter);
            if (p < 0)
                problems.push_back(
                    fmt::format("{}.conditions[{}].parameter: transition from {} to '{}' tests unknown "
                                "parameter '{}'",
                                at, i, from, t.destinationState, c.parameter));
            else if (!ModeFits(parameters[p].type, c.mode))
                problems.push_back(
                    fmt::format("{}.conditions[{}].mode: transition from {} to '{}' tests {} parameter "
                                "'{}' with {}",
                                at, i, from, t.destinationState, ToText(parameters[p].type), c.parameter,
                                ToText(c.mode)));
        }
    };
    for (size_t i = 0; i < anyStateTransitions.size(); ++i)
        check(anyStateTransitions[i], fmt::format("anyStateTransitions[{}]", i), "any state");
    // The formatted source name is a temporary seen through a string_view; it lives until the call
    // returns, so check must not keep it.
    for (size_t s = 0; s < states.size(); ++s)
        for (size_t i = 0; i < states[s].transitions.size(); ++i)
            check(states[s].transitions[i], fmt::format("states[{}].transitions[{}]", s, i),
                  fmt::format("'{}'", states[s].name));
    return problems;
}

ENGINE_REGISTER_ASSET(AnimatorController, Asset);

}  // namespace Engine
