// Keyframe curves: Hermite segments between keys, held values outside them.
#include <gtest/gtest.h>

#include "engine/data/AnimationCurve.h"

using Engine::AnimationCurve;
using Engine::Keyframe;

namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve steep({Keyframe{0, 0, 0, 3}, Keyframe{1, 1, 3, 0}});
    struct Case {
        const AnimationCurve& curve;
        float time;
        float value;
    } cases[] = {
        {linear, -1, 0},
        {linear, 0, 0},
        {linear, 0.5f, 1},
        {linear, 1, 2},
        {linear, 2, 4},
        {linear, 9, 4},
        {ease, 0.5f, 0.5f},
        {ease, 0.25f, 0.15625f},
        {ease, 0.75f, 0.84375f},
        // h00 0.84375*0 + h10 0.140625*3 + h01 0.15625*1 + h11 -0.046875*3
        {steep, 0.25f, 0.4375f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.time;
}

TEST(AnimationCurve, EdgeCases) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_EQ(AnimationCurve({Keyframe{1, 7, 0, 0}}).Evaluate(-3), 7);
    // Keys given out of order are sorted; an infinite tangent holds the segment's start value.
    AnimationCurve stepped({Keyframe{1, 1, INFINITY, 0}, Keyframe{0, 0, 0, 0}});
    EXPECT_EQ(stepped.keys().front().time, 0);
    EXPECT_EQ(stepped.Evaluate(0.99f), 0);
    EXPECT_EQ(stepped.Evaluate(1), 1);
    AnimationCurve added;
    added.AddKey(1, 10);
    EXPECT_EQ(added.AddKey(0, 0), 0);
    EXPECT_NEAR(added(0.5f), 5, 1e-5f);  // flat tangents: the midpoint of the smooth step
    added.RemoveKey(0);
    EXPECT_EQ(added.length(), 1);
    EXPECT_THROW(added.RemoveKey(3), Engine::IndexOutOfRangeError);
}

}  // namespace
