// Generating values until one passes a test, random integers with exclusions, and the identity.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "engine/services/Random.h"

namespace Quillfen::Vessant::Common::Utility::Utils {

// Calls `generator` until `passCondition` accepts its result, and returns that result. There is no retry
// limit: the caller makes sure an acceptable value can come.
template <typename Condition, typename Generator>
auto ConditionalGenerate(Condition&& passCondition, Generator&& generator) {
    for (;;) {
        auto value = generator();
        if (passCondition(value)) return value;
    }
}

// A uniform integer in [minInclusive, maxExclusive) that is not excluded. No retry limit: the range must
// hold at least one acceptable value.
inline int GetRandomIntExcept(int minInclusive, int maxExclusive, int except) {
    return ConditionalGenerate([except](int v) { return v != except; },
                               [=] { return Engine::Random::Range(minInclusive, maxExclusive); });
}
inline int GetRandomIntExcept(int minInclusive, int maxExclusive, std::span<const int> except) {
    return ConditionalGenerate(
        [except](int v) { return std::find(except.begin(), except.end(), v) == except.end(); },
        [=] { return Engine::Random::Range(minInclusive, maxExclusive); });
}
inline int GetRandomIntExcept(int minInclusive, int maxExclusive, const std::vector<int>& except) {
    return GetRandomIntExcept(minInclusive, maxExclusive, std::span<const int>(except));
}
inline int GetRandomIntExcept(int minInclusive, int maxExclusive, std::initializer_list<int> except) {
    return GetRandomIntExcept(minInclusive, maxExclusive,
                              std::span<const int>(except.begin(), except.size()));
}

template <typename T>
T&& Identity(T&& x) {
    return std::forward<T>(x);
}

}  // namespace Quillfen::Vessant::Common::Utility::Utils
