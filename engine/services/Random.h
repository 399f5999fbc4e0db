// The game's global pseudo-random generator: xorshift128 over four 32-bit words whose state can be
// read, saved as a small JSON text and restored, so that a run can be replayed draw for draw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

// The four state words of the generator. All four zero is not a valid state: the sequence would stay at zero.
struct RandomState {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool operator==(const RandomState&) const = default;
};

class Random {
public:
    // The seed every process starts from until the runtime calls InitState with its own seed.
    static constexpr int DefaultSeed = 5489;

    static RandomState State();
    // Throws Engine::Exception for the all-zero state.
    static void SetState(const RandomState& state);
    // Expands a seed into the four words: s0 = seed, each next word = previous * 1812433253 + 1.
    static void InitState(int seed);

    // One xorshift128 step; the raw 32-bit output the other draws are built from.
    static uint32_t NextUInt();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float between min and max, both included (also when max < min).
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float Value();
    // A point uniformly distributed in the ball of radius 1.
    static Vector3 InsideUnitSphere();
    // A point uniformly distributed in the disc of radius 1.
    static Vector2 InsideUnitCircle();
    // A rotation uniformly distributed over all rotations.
    static Quaternion Rotation();

    // {"s0":1,"s1":2,"s2":3,"s3":4}, no spaces, unsigned decimal words.
    static std::string StateToJson(const RandomState& state);
    // The state of such a text; nullopt for malformed text, missing or non-integer words, words outside
    // 32 bits or the all-zero state. Keys other than s0..s3 are ignored. Never throws.
    static std::optional<RandomState> StateFromJson(std::string_view text);

    // The state a seed expands to, without touching the generator.
    static RandomState StateForSeed(int seed);
};

}  // namespace Engine
