// The global xorshift128 generator (Marsaglia, "Xorshift RNGs", 2003) and the draws built on it.
#include "engine/services/Random.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Exception.h"

namespace Engine {

namespace {

constexpr RandomState ExpandSeed(int seed) {
    RandomState state;
    state.s0 = static_cast<uint32_t>(seed);
    state.s1 = state.s0 * 1812433253u + 1u;
    state.s2 = state.s1 * 1812433253u + 1u;
    state.s3 = state.s2 * 1812433253u + 1u;
    return state;
}

constexpr bool IsZero(const RandomState& state) {
    return state.s0 == 0 && state.s1 == 0 && state.s2 == 0 && state.s3 == 0;
}

// Constant-initialised, so draws made during static initialisation elsewhere already see the default seed.
constinit RandomState g_state = ExpandSeed(Random::DefaultSeed);

// A float in [-1, 1]; the building block of the rejection samplers.
float Signed() {
    return Random::Value() * 2.0f - 1.0f;
}

}  // namespace

RandomState Random::State() {
    return g_state;
}

void Random::SetState(const RandomState& state) {
    if (IsZero(state))
        throw Exception(
            "Random::SetState: the all-zero state is not allowed (the generator would only return 0)");
    g_state = state;
}

void Random::InitState(int seed) {
    g_state = ExpandSeed(seed);
}

RandomState Random::StateForSeed(int seed) {
    return ExpandSeed(seed);
}

uint32_t Random::NextUInt() {
    uint32_t t = g_state.s0 ^ (g_state.s0 << 11);
    g_state.s0 = g_state.s1;
    g_state.s1 = g_state.s2;
    g_state.s2 = g_state.s3;
    g_state.s3 = g_state.s3 ^ (g_state.s3 >> 19) ^ t ^ (t >> 8);
    return g_state.s3;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The width of a range such as [INT_MIN, INT_MAX) does not fit in an int.
    int64_t width = int64_t{maxExclusive} - int64_t{minInclusive};
    int64_t offset = static_cast<int64_t>(NextUInt() % static_cast<uint64_t>(width));
    return static_cast<int>(int64_t{minInclusive} + offset);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

float Random::Value() {
    // 23 bits fit a float's mantissa exactly; dividing by the largest 23-bit value makes 1 reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube keeps the density uniform; about half of the draws are accepted.
    for (;;) {
        Vector3 p(Signed(), Signed(), Signed());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(Signed(), Signed());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quaternion Random::Rotation() {
    // Shoemake's method ("Uniform random rotations", Graphics Gems III): three uniform numbers give a
    // uniformly distributed unit quaternion.
    constexpr float twoPi = 6.28318530717958647692f;
    float u1 = Value(), u2 = Value(), u3 = Value();
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    // glm::quat takes (w, x, y, z).
    return Quaternion(b * std::cos(twoPi * u3), a * std::sin(twoPi * u2), a * std::cos(twoPi * u2),
                      b * std::sin(twoPi * u3));
}

std::string Random::StateToJson(const RandomState& state) {
    return fmt::format(R"({{"s0":{},"s1":{},"s2":{},"s3":{}}})", state.s0, state.s1, state.s2, state.s3);
}

std::optional<RandomState> Random::StateFromJson(std::string_view text) {
    // Parse without exceptions: a bad text yields a "discarded" value instead of throwing.
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;

    auto word = [&](const char* key) -> std::optional<uint32_t> {
        auto it = json.find(key);
        // Non-negative integers parse as unsigned; negatives, fractions and numbers beyond 64 bits do not.
        if (it == json.end() || !it->is_number_unsigned()) return std::nullopt;
        uint64_t value = it->get<uint64_t>();
        if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return static_cast<uint32_t>(value);
    };
    auto s0 = word("s0"), s1 = word("s1"), s2 = word("s2"), s3 = word("s3");
    if (!s0 || !s1 || !s2 || !s3) return std::nullopt;
    RandomState state{*s0, *s1, *s2, *s3};
    if (IsZero(state)) return std::nullopt;
    return state;
}

}  // namespace Engine
