// Every ease against values computed from the textbook formulas (written here in their other common
// form, so a slip in either shows), the end points, clamping and the default.
#include <gtest/gtest.h>

#include <array>

#include "engine/tween/Ease.h"

namespace {

using Engine::Ease;
using Engine::EvaluateEase;

// Compares computed easing values with a table: each row pairs an ease with its expected results,
// and the first two tests walk the rows and pass the row's ease to EvaluateEase. The later tests
// pick single eases to check clamping, the unset value and the conversion between names and
// values. An ease without a row here is missed by both table tests.
struct EaseCase {
    Ease ease;
    std::array<float, 3> atQuarters;  // t = 0.25, 0.5, 0.75
};

// For OutQuad at 0.25 the entry is 1 - 0.75 * 0.75 = 0.4375. In and Out rows mirror each other,
// Out(t) = 1 - In(1 - t), so InQuad's 0.5625 at 0.75 matches it. Back and Elastic entries may
// leave the range 0 to 1.
const EaseCase kCases[] = {
    {Ease::Linear, {0.25f, 0.5f, 0.75f}},
    {Ease::InSine, {0.07612047f, 0.2928932f, 0.6173166f}},
    {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
    {Ease::InOutSine, {0.1464466f, 0.5f, 0.8535534f}},
    {Ease::InQuad, {0.0625f, 0.25f, 0.5625f}},
    {Ease::OutQuad, {0.4375f, 0.75f, 0.9375f}},
    {Ease::InOutQuad, {0.125f, 0.5f, 0.875f}},
    {Ease::InCubic, {0.015625f, 0.125f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875f, 0.984375f}},
    {Ease::InOutCubic, {0.0625f, 0.5f, 0.9375f}},
    {Ease::InQuart, {0.00390625f, 0.0625f, 0.3164062f}},
    {Ease::OutQuart, {0.6835938f, 0.9375f, 0.9960938f}},
    {Ease::InOutQuart, {0.03125f, 0.5f, 0.96875f}},
    {Ease::InQuint, {0.0009765625f, 0.03125f, 0.2373047f}},
    {Ease::OutQuint, {0.7626953f, 0.96875f, 0.9990234f}},
    {Ease::InOutQuint, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InExpo, {0.005524272f, 0.03125f, 0.1767767f}},
    {Ease::OutExpo, {0.8232233f, 0.96875f, 0.9944757f}},
    {Ease::InOutExpo, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InCirc, {0.03175416f, 0.1339746f, 0.3385622f}},
    {Ease::OutCirc, {0.6614378f, 0.8660254f, 0.9682458f}},
    {Ease::InOutCirc, {0.0669873f, 0.5f, 0.9330127f}},
    {Ease::InElastic, {-0.005524272f, -0.015625f, 0.08838835f}},
    {Ease::OutElastic, {0.9116117f, 1.015625f, 1.005524f}},
    {Ease::InOutElastic, {0.01196944f, 0.5f, 0.9880306f}},
    {Ease::InBack, {-0.06413656f, -0.0876975f, 0.1825903f}},
    {Ease::OutBack, {0.8174097f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.09968184f, 0.5f, 1.099682f}},
    {Ease::InBounce, {0.02734375f, 0.234375f, 0.5273438f}},
    {Ease::OutBounce, {0.4726562f, 0.765625f, 0.9726562f}},
    {Ease::InOutBounce, {0.1171875f, 0.5f, 0.8828125f}},
};

// The entries are rounded to about seven digits, hence a tolerance instead of equality.
TEST(Ease, EveryEaseMatchesTheTextbookFormulaAtTheQuarters) {
    for (const auto& c : kCases) {
        const auto name = Engine::ToText(c.ease);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.atQuarters[0], 2e-6f) << name;
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atQuarters[1], 2e-6f) << name;
        EXPECT_NEAR(EvaluateEase(c.ease, 0.75f), c.atQuarters[2], 2e-6f) << name;
    }
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (const auto& c : kCases) {
        EXPECT_NEAR(EvaluateEase(c.ease, 0), 0, 1e-6f) << Engine::ToText(c.ease);
        EXPECT_NEAR(EvaluateEase(c.ease, 1), 1, 1e-6f) << Engine::ToText(c.ease);
    }
}

// Unclamped, InQuad at 3 would give 9. OutBack is compared with its own result at 0, so rounding
// there cannot matter.
TEST(Ease, TimeOutsideTheUnitRangeIsClamped) {
    EXPECT_EQ(EvaluateEase(Ease::OutBack, -0.5f), EvaluateEase(Ease::OutBack, 0));
    EXPECT_EQ(EvaluateEase(Ease::InQuad, 3), 1);
}

TEST(Ease, UnsetIsTheDefaultOutQuad) {
    EXPECT_EQ(Engine::DefaultEase, Ease::OutQuad);
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
        EXPECT_EQ(EvaluateEase(Ease::Unset, t), EvaluateEase(Ease::OutQuad, t));
}

TEST(Ease, NamesReadAndWriteAsMemberNames) {
    // Starts as a different member, so a parse that reports success without writing its result
    // still fails.
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(Engine::EnumParse("InOutBounce", parsed));
    EXPECT_EQ(parsed, Ease::InOutBounce);
    EXPECT_EQ(Engine::ToText(Ease::OutElastic), "OutElastic");
}

}  // namespace
