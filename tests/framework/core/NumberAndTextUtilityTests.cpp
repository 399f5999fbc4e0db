// Number and text helpers: non-negative modulo, moving toward zero, range maps, sign, layer masks, signed
// numbers, timers, near-integer formatting, joining, level names and random capital letters.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Random.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/testing/FrameworkRuntime.h"
#include "framework/core/utility/NumberExtensions.h"
#include "framework/core/utility/TextExtensions.h"

namespace {

namespace Extensions = Quillfen::Vessant::Common::Utility::Extensions;
namespace Utils = Quillfen::Vessant::Common::Utility::Utils;
namespace MathUtility = Quillfen::Vessant::Common::Utility::MathUtility;
using Quillfen::Vessant::Common::Core::VessantCommonException;

// Runs the number and text helpers over tables of inputs and expected results, chosen mostly at
// the edges: zero, negative values, the limits of int, halves, empty ranges and NaN. Where a
// helper refuses an input, the exception type or its full message is checked as well. The random
// letter tests create a runtime first; one checks that the allowed letters all occur, another
// saves and restores the state of the global generator to get the same word twice.
TEST(ModuloNonNegative, IntegerResultsLieInZeroToTheDivisorsMagnitude) {
    struct Case {
        int num, mod, expected;
    };
    // The result lies from 0 up to but not including the divisor's magnitude: -6 = -2 x 5 + 4
    // gives 4, where the % operator gives -1. INT_MIN by -1 must give 0 although that % overflows
    // in int. As a divisor, INT_MIN has the magnitude 2^31, which int cannot hold, so -1 gives
    // 2^31 - 1 = INT_MAX.
    const std::vector<Case> cases = {{-1, 5, 4},
                                     {7, 5, 2},
                                     {-6, 5, 4},
                                     {5, -3, 2},
                                     {-5, -3, 1},
                                     {0, 7, 0},
                                     {10, 5, 0},
                                     {-10, 5, 0},
                                     {4, 1, 0},
                                     {INT_MIN, -1, 0},
                                     {INT_MIN, 3, 1},
                                     {INT_MAX, INT_MIN, INT_MAX},
                                     {-1, INT_MIN, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(Extensions::ModuloNonNegative(c.num, c.mod), c.expected) << c.num << " mod " << c.mod;
}

TEST(ModuloNonNegative, FloatResultsLieInZeroToTheDivisorsMagnitude) {
    struct Case {
        float num, mod, expected;
    };
    // The sign of the divisor does not matter: -5 by -3 gives 1, since -5 + 2 x 3 = 1. An exact
    // multiple gives 0 and not the divisor.
    const std::vector<Case> cases = {{-1.f, 5.f, 4.f}, {7.5f, 5.f, 2.5f}, {-0.5f, 2.f, 1.5f},
                                     {5.f, -3.f, 2.f}, {-5.f, -3.f, 1.f}, {6.f, 2.f, 0.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Extensions::ModuloNonNegative(c.num, c.mod), c.expected) << c.num << " mod " << c.mod;
}

TEST(ModuloNonNegative, ADivisorOfZeroRaisesTheOutOfRangeMessage) {
    // One text serves both overloads, so 0.f must also be printed as a bare 0.
    const std::string expected =
        "mod is out of range with a value of 0\nDetails: Right-hand side operand a modulo operation cannot "
        "be 0.";
    try {
        Extensions::ModuloNonNegative(3, 0);
        ADD_FAILURE();
    } catch (const VessantCommonException& e) {
        EXPECT_EQ(e.what(), expected);
    }
    try {
        // A floating-point remainder by zero would be NaN without any error, so the float overload
        // needs the check too.
        Extensions::ModuloNonNegative(3.f, 0.f);
        ADD_FAILURE();
    } catch (const VessantCommonException& e) {
        EXPECT_EQ(e.what(), expected);
    }
}

TEST(MoveTowards, NeverPassesTheTarget) {
    struct Case {
        float value, delta, expected;
    };
    // A step longer than the distance stops at 0, as 1 with step 5 does. A negative step changes
    // nothing: 2 with step -1 stays 2 and does not move away to 3.
    const std::vector<Case> zero = {{-1.f, 0.25f, -0.75f}, {1.f, 0.25f, 0.75f}, {1.f, 5.f, 0.f},
                                    {-1.f, 5.f, 0.f},      {2.f, -1.f, 2.f},    {0.f, 1.f, 0.f}};
    for (const auto& c : zero) EXPECT_FLOAT_EQ(Extensions::MoveTowardsZero(c.value, c.delta), c.expected);
    // The distance from 5 to 3 is 2, so a step of 10 stops at 3, while a step of 0.5 gives 4.5.
    EXPECT_FLOAT_EQ(Extensions::MoveTowards(5.f, 3.f, 10.f), 3.f);
    EXPECT_FLOAT_EQ(Extensions::MoveTowards(5.f, 3.f, 0.5f), 4.5f);
    EXPECT_FLOAT_EQ(Extensions::MoveTowards(-2.f, 3.f, 1.f), -1.f);
    // A leftover in the denormal range counts as zero and becomes exactly 0 (not -0 or a tiny value).
    const float tiny = std::numeric_limits<float>::denorm_min() * 4;
    EXPECT_EQ(Extensions::MoveTowardsZero(tiny, 0.f), 0.f);
    // Since -0 equals 0 in a comparison, the sign bit has to be asked for directly.
    EXPECT_FALSE(std::signbit(Extensions::MoveTowardsZero(-tiny, 0.f)));
    // Tiny but still a normal float, whose range starts near 1.2e-38, so it must come back
    // unchanged.
    EXPECT_EQ(Extensions::MoveTowardsZero(1e-30f, 0.f), 1e-30f);
}

TEST(RangeMaps, AreLinearAndUnclamped) {
    EXPECT_FLOAT_EQ(Extensions::ConvertRange(5.f, 0.f, 10.f, 100.f, 200.f), 150.f);
    // 20 lies two source lengths from the start, so the result is 100 + 2 x 100 = 300, beyond the
    // target range.
    EXPECT_FLOAT_EQ(Extensions::ConvertRange(20.f, 0.f, 10.f, 100.f, 200.f), 300.f);
    EXPECT_FLOAT_EQ(Extensions::ConvertRangeFrom01(0.25f, 4.f, 8.f), 5.f);
    EXPECT_FLOAT_EQ(Extensions::ConvertRangeTo01(-5.f, 0.f, 10.f), -0.5f);
    EXPECT_FLOAT_EQ(Extensions::NormalizeRange(7.5f, 5.f, 10.f), 0.5f);
    // An empty source range raises no error: 1 gives -1 / 0, an infinity, and 2 in the next line
    // gives 0 / 0, which is NaN.
    EXPECT_TRUE(std::isinf(Extensions::ConvertRangeTo01(1.f, 2.f, 2.f)));
    EXPECT_TRUE(std::isnan(Extensions::NormalizeRange(2.f, 2.f, 2.f)));
}

TEST(MathUtility, SignAndApproximately) {
    EXPECT_EQ(MathUtility::Sign(3.5f), 1);
    EXPECT_EQ(MathUtility::Sign(-0.1f), -1);
    EXPECT_EQ(MathUtility::Sign(0.f), 0);
    // Neither -0 nor NaN is above or below zero, so both count as 0.
    EXPECT_EQ(MathUtility::Sign(-0.f), 0);
    EXPECT_EQ(MathUtility::Sign(std::nanf("")), 0);
    // The tolerance is not one fixed distance: 5e-7 apart counts as equal near 1, yet 1e-7 apart
    // does not near 0.
    EXPECT_TRUE(MathUtility::Approximately(1.f, 1.f + 5e-7f));
    EXPECT_FALSE(MathUtility::Approximately(1.f, 1.00001f));
    EXPECT_FALSE(MathUtility::Approximately(0.f, 1e-7f));
}

TEST(LayerMasks, RawAndShiftedLayers) {
    // Unsigned literals, because bit 31 is the sign bit of a 32-bit int.
    const std::uint32_t mask = (1u << 3) | (1u << 8) | (1u << 31);
    EXPECT_TRUE(Extensions::ContainsLayerRaw(mask, 3));
    EXPECT_FALSE(Extensions::ContainsLayerRaw(mask, 4));
    EXPECT_TRUE(Extensions::ContainsLayerRaw(mask, 31));
    EXPECT_TRUE(Extensions::ContainsLayerRaw(mask, 35));  // 35 & 31 = 3
    // The shifted form takes bits, not a layer number: 1 << 8 stands for layer 8.
    EXPECT_TRUE(Extensions::ContainsLayerShifted(mask, 1 << 8));
    EXPECT_TRUE(Extensions::ContainsLayerShifted(mask, (1 << 8) | (1 << 3)));
    // All the given bits must be in the mask, and 4 is missing. By the same rule 0, which asks for
    // no bits, is contained.
    EXPECT_FALSE(Extensions::ContainsLayerShifted(mask, (1 << 8) | (1 << 4)));
    EXPECT_TRUE(Extensions::ContainsLayerShifted(mask, 0));
    EXPECT_TRUE(Extensions::ContainsLayerShifted(mask, INT_MIN));  // bit 31
}

TEST(TextHelpers, NumbersWithSign) {
    // Zero gets no sign in the integer form or in the floating-point form below.
    EXPECT_EQ(Extensions::ToNumberWithSign(0), "0");
    EXPECT_EQ(Extensions::ToNumberWithSign(-2), "-2");
    EXPECT_EQ(Extensions::ToNumberWithSign(3), "+3");
    EXPECT_EQ(Extensions::ToNumberWithSign(2.5f), "+2.5");
    EXPECT_EQ(Extensions::ToNumberWithSign(-0.25), "-0.25");
    EXPECT_EQ(Extensions::ToNumberWithSign(0.0), "0");
}

TEST(TextHelpers, FormatTimer) {
    struct Case {
        float value;
        const char* expected;
    };
    // Fractions of a second are cut off, so 75.9 is 1 minute 15 and 59.99 stays at 00:59. Negative
    // times show as 00:00. Minutes do not turn into hours: 6000 seconds are 100 minutes, with a
    // third digit.
    const std::vector<Case> cases = {{75.9f, "01:15"},  {-3.f, "00:00"},    {3600.f, "60:00"}, {0.f, "00:00"},
                                     {59.99f, "00:59"}, {6000.f, "100:00"}, {9.f, "00:09"}};
    for (const auto& c : cases) EXPECT_EQ(Extensions::FormatTimer(c.value), c.expected) << c.value;
}

TEST(TextHelpers, FormatClampIntegerIfTooClose) {
    struct Case {
        float value, minDistance;
        const char* expected;
    };
    // A value within minDistance of its nearest integer is printed as that integer without
    // separators, others with two decimals and thousands commas. 2.004 is about 0.004 from 2,
    // within 0.01, and gives "2"; 2.5 is 0.5 away and gives "2.50" at 0.1. A distance equal to the
    // limit still counts as near, as 2.5 at 0.5 and the whole number at 0 show. -0.004 becomes "0"
    // with no minus sign.
    const std::vector<Case> cases = {{2.004f, 0.01f, "2"},
                                     {2.5f, 0.1f, "2.50"},
                                     {2.5f, 0.5f, "2"},  // halves go to the even neighbour
                                     {3.5f, 0.5f, "4"},
                                     {-2.004f, 0.01f, "-2"},
                                     {-0.004f, 0.01f, "0"},
                                     {1234.5f, 0.1f, "1,234.50"},
                                     {-1234567.f, 0.f, "-1234567"},
                                     {1234567.25f, 0.1f, "1,234,567.25"},
                                     {0.25f, 0.2f, "0.25"},
                                     {-12.75f, 0.1f, "-12.75"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::FormatClampIntegerIfTooClose(c.value, c.minDistance), c.expected) << c.value;
}

TEST(TextHelpers, JoinAndLevelNames) {
    EXPECT_EQ(Extensions::JoinToString(std::vector<int>{1, 2, 3}, ", "), "1, 2, 3");
    EXPECT_EQ(Extensions::JoinToString(std::vector<float>{0.5f}, "-"), "0.5");
    // Booleans are joined as capitalised words, not as 1 and 0.
    EXPECT_EQ(Extensions::JoinToString(std::vector<bool>{true, false}, "|"), "True|False");
    EXPECT_EQ(Extensions::JoinToString(std::vector<std::string>{}, ","), "");
    EXPECT_EQ(Utils::GetLevelName(0), "Level_0");
    EXPECT_EQ(Utils::GetLevelName(12), "Level_12");
}

TEST(RandomLetters, DrawsOnlyAllowedCapitals) {
    FrameworkTesting::Runtime rt;
    EXPECT_EQ(Utils::EnglishAlphabetUppercase, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The second argument names the letters to leave out, not the ones to use.
    const std::string word = Utils::GetRandomUppercaseString(4, "AEIOU");
    EXPECT_EQ(word.size(), 4u);
    std::set<char> seen;
    // 8000 letters over 21 allowed ones make about 380 of each, so a letter missing by chance is
    // practically ruled out.
    for (int i = 0; i < 2000; ++i) {
        const std::string text = Utils::GetRandomUppercaseString(4, "AEIOU");
        for (char c : text) {
            EXPECT_TRUE(c >= 'A' && c <= 'Z');
            EXPECT_EQ(std::string("AEIOU").find(c), std::string::npos) << c;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 21u);  // every allowed letter comes up
    // Excluding A to Y leaves Z as the one possible result.
    EXPECT_EQ(Utils::GetRandomUppercaseEnglishLetter("ABCDEFGHIJKLMNOPQRSTUVWXY"), 'Z');
    EXPECT_EQ(Utils::GetRandomUppercaseString(0), "");
    // With the whole alphabet excluded there is nothing to draw, and the call raises an error
    // instead of searching on.
    EXPECT_THROW(Utils::GetRandomUppercaseEnglishLetter(Utils::EnglishAlphabetUppercase),
                 Engine::ArgumentOutOfRangeError);
}

TEST(RandomLetters, DrawsComeFromTheGlobalGenerator) {
    FrameworkTesting::Runtime rt;
    // Saved before the first word and restored before the second. Equal words show that the
    // letters depend on this state alone, and twelve letters make a chance match negligible.
    const Engine::RandomState start = Engine::Random::State();
    const std::string first = Utils::GetRandomUppercaseString(12);
    Engine::Random::SetState(start);
    EXPECT_EQ(Utils::GetRandomUppercaseString(12), first);
}

}  // namespace
