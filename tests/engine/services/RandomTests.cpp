// Tests of the global xorshift128 generator: the published sequence, seeding, saved states, the bounds
// of every draw and the JSON form of the state.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/services/Random.h"

namespace {

using Engine::Random;
using Engine::RandomState;

// Marsaglia's example seed for xorshift128.
constexpr RandomState MarsagliaSeed{123456789u, 362436069u, 521288629u, 88675123u};

// The generator is process-wide: every test leaves it as it found it.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { _saved = Random::State(); }
    void TearDown() override { Random::SetState(_saved); }

private:
    RandomState _saved;
};

TEST_F(RandomTest, ProducesTheXorshift128SequenceFromMarsagliasSeed) {
    Random::SetState(MarsagliaSeed);
    const std::vector<uint32_t> expected{3701687786u, 458299110u, 2500872618u,
                                         3633119408u, 516391518u, 2377269574u};
    for (uint32_t value : expected) EXPECT_EQ(Random::NextUInt(), value);
}

TEST_F(RandomTest, SeedExpandsIntoFourWordsWithTheMultiplierStep) {
    struct Case {
        int seed;
        RandomState state;
    };
    const Case cases[] = {
        {42, {42u, 3107752595u, 1225807616u, 4076950273u}},
        {Random::DefaultSeed, {5489u, 1301868182u, 1126065967u, 1719655564u}},
        {-1, {4294967295u, 2482534044u, 1724139405u, 110473122u}},
        {0, {0u, 1u, 1812433254u, 1812433254u * 1812433253u + 1u}},
    };
    for (const auto& c : cases) {
        Random::InitState(c.seed);
        EXPECT_EQ(Random::State(), c.state) << "seed " << c.seed;
        EXPECT_EQ(Random::StateForSeed(c.seed), c.state) << "seed " << c.seed;
    }
}

TEST_F(RandomTest, RestoringASavedStateRepeatsTheFollowingDraws) {
    Random::InitState(7);
    Random::NextUInt();
    const RandomState saved = Random::State();
    const int a = Random::Range(0, 1000);
    const float b = Random::Value();
    const Engine::Vector3 c = Random::InsideUnitSphere();

    Random::InitState(99);  // move away, then come back
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::Value(), b);
    EXPECT_EQ(Random::InsideUnitSphere(), c);
}

TEST_F(RandomTest, AllZeroStateIsRefusedAndLeavesTheGeneratorAsItWas) {
    Random::InitState(3);
    const RandomState before = Random::State();
    EXPECT_THROW(Random::SetState(RandomState{0, 0, 0, 0}), Engine::Exception);
    EXPECT_EQ(Random::State(), before);
    EXPECT_NO_THROW(Random::SetState(RandomState{0, 0, 0, 1}));
}

TEST_F(RandomTest, IntegerRangeStaysWithinItsBounds) {
    struct Case {
        int min, max;
        int low, high;  // every draw must lie in [low, high]
    };
    const Case cases[] = {
        {0, 1, 0, 0},   {5, 5, 5, 5},     {3, 1, 3, 3},
        {-2, 2, -2, 1}, {-7, -3, -7, -4}, {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
    };
    Random::InitState(11);
    for (const auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.low) << "Range(" << c.min << ", " << c.max << ")";
            ASSERT_LE(v, c.high) << "Range(" << c.min << ", " << c.max << ")";
        }
    }
}

TEST_F(RandomTest, IntegerRangeReachesEveryValueOfASmallRange) {
    Random::InitState(12);
    bool seen[4] = {};
    for (int i = 0; i < 400; ++i) seen[Random::Range(-2, 2) + 2] = true;
    for (int v = 0; v < 4; ++v) EXPECT_TRUE(seen[v]) << "never drew " << v - 2;
}

// State (0, 1, 0, 0) makes the next raw output 0; with last word 0x7FFFF0 the next output is 0x7FFFFF,
// whose 23 low bits are all set. They pin down both ends of Value().
constexpr RandomState NextIsZero{0, 1, 0, 0};
constexpr RandomState NextIsAllMantissaBits{0, 1, 0, 0x7FFFF0u};

TEST_F(RandomTest, ValueAndFloatRangeIncludeBothEnds) {
    Random::SetState(NextIsZero);
    EXPECT_EQ(Random::Value(), 0.0f);
    Random::SetState(NextIsAllMantissaBits);
    EXPECT_EQ(Random::Value(), 1.0f);

    Random::SetState(NextIsZero);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    Random::SetState(NextIsAllMantissaBits);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    Random::SetState(NextIsAllMantissaBits);
    EXPECT_EQ(Random::Range(5.0f, 2.0f), 2.0f);  // reversed bounds still give a value between them
}

TEST_F(RandomTest, FloatDrawsStayWithinTheirBounds) {
    Random::InitState(13);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::Range(-3.5f, 1.25f);
        ASSERT_GE(r, -3.5f);
        ASSERT_LE(r, 1.25f);
    }
}

TEST_F(RandomTest, InsideUnitSphereIsInsideAndSpreadThroughTheBall) {
    Random::InitState(14);
    const int draws = 20000;
    int innerHalf = 0;  // uniform in the ball: a fraction (1/2)^3 lies within radius 1/2
    Engine::Vector3 sum(0);
    for (int i = 0; i < draws; ++i) {
        const Engine::Vector3 p = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f);
        innerHalf += glm::length(p) <= 0.5f;
        sum += p;
    }
    EXPECT_NEAR(innerHalf / double(draws), 1.0 / 8.0, 0.015);
    EXPECT_LT(glm::length(sum / float(draws)), 0.03f);
}

TEST_F(RandomTest, InsideUnitCircleIsInsideAndSpreadThroughTheDisc) {
    Random::InitState(15);
    const int draws = 20000;
    int innerHalf = 0;  // uniform in the disc: a fraction (1/2)^2 lies within radius 1/2
    Engine::Vector2 sum(0);
    for (int i = 0; i < draws; ++i) {
        const Engine::Vector2 p = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f);
        innerHalf += glm::length(p) <= 0.5f;
        sum += p;
    }
    EXPECT_NEAR(innerHalf / double(draws), 1.0 / 4.0, 0.015);
    EXPECT_LT(glm::length(sum / float(draws)), 0.03f);
}

TEST_F(RandomTest, RotationIsAUnitQuaternionWithNoPreferredAxis) {
    Random::InitState(16);
    const int draws = 10000;
    Engine::Vector3 forwardSum(0);
    for (int i = 0; i < draws; ++i) {
        const Engine::Quaternion q = Random::Rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        forwardSum += q * Engine::Vectors::forward;
    }
    // Uniform rotations turn forward into a direction uniform on the sphere, whose mean is zero.
    EXPECT_LT(glm::length(forwardSum / float(draws)), 0.05f);
}

TEST_F(RandomTest, StateJsonIsCompactAndRoundTrips) {
    const RandomState state{123u, 456u, 789u, 4294967295u};
    EXPECT_EQ(Random::StateToJson(state), R"({"s0":123,"s1":456,"s2":789,"s3":4294967295})");
    EXPECT_EQ(Random::StateFromJson(Random::StateToJson(state)), state);

    // Whitespace, key order and unknown keys do not matter when reading.
    EXPECT_EQ(Random::StateFromJson(R"( { "s3": 4294967295, "s1": 456, "x": [1], "s0": 123, "s2": 789 } )"),
              state);
}

TEST_F(RandomTest, MalformedStateJsonGivesNothing) {
    const std::string cases[] = {
        "",
        "not json",
        "[1,2,3,4]",
        "42",
        R"({"s0":1,"s1":2,"s2":3})",                               // missing word
        R"({"s0":1,"s1":2,"s2":3,"s3":4)",                         // unterminated
        R"({"s0":1,"s1":2,"s2":3,"s3":4} trailing)",               // text after the object
        R"({"s0":"1","s1":2,"s2":3,"s3":4})",                      // string word
        R"({"s0":1.5,"s1":2,"s2":3,"s3":4})",                      // fraction
        R"({"s0":1.0,"s1":2,"s2":3,"s3":4})",                      // float, even if integral
        R"({"s0":-1,"s1":2,"s2":3,"s3":4})",                       // negative
        R"({"s0":4294967296,"s1":2,"s2":3,"s3":4})",               // beyond 32 bits
        R"({"s0":99999999999999999999999,"s1":2,"s2":3,"s3":4})",  // beyond 64 bits
        R"({"s0":null,"s1":2,"s2":3,"s3":4})",
        R"({"s0":true,"s1":2,"s2":3,"s3":4})",
        R"({"s0":0,"s1":0,"s2":0,"s3":0})",  // the forbidden all-zero state
    };
    for (const auto& text : cases) EXPECT_EQ(Random::StateFromJson(text), std::nullopt) << text;
}

}  // namespace
