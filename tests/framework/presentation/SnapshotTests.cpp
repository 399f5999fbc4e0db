// Snapshots: exact versus approximate equality (negated rotations included), hashing, clamped
// interpolation, the text forms, reading and applying transforms in each space (the global scale written
// back as a local one), invalid spaces, and the non-animated transform operations.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "PresentationTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/scene/GameObject.h"
#include "framework/presentation/snapshots/NumberFormat.h"
#include "framework/presentation/snapshots/Snapshot.h"
#include "framework/presentation/snapshots/SnapshotExtensions.h"

namespace {

using Engine::Quaternion;
using Engine::Space;
using Engine::Vector3;
using Quillfen::Vessant::Common::Snapshotting::FormatNumber;
using Quillfen::Vessant::Common::Snapshotting::NumberFormatInfo;
using Quillfen::Vessant::Common::Snapshotting::Snapshot;
namespace SX = Quillfen::Vessant::Common::Snapshotting::SnapshotExtensions;

// Matches neither Self nor World, to reach the error paths. The digit 5 is also looked for in the
// error messages, so the two have to change together.
const Space BadSpace = static_cast<Space>(5);

// The tolerance is absolute and applies to each component on its own.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same orientation: q or -q.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
    // For unit quaternions the dot product is 1 for equal ones and -1 for a negated one; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

// The message of the argument-out-of-range error `call` raises.
template <typename F>
std::string OutOfRangeMessage(F&& call) {
    // Only the expected error type is caught; another exception leaves the helper and fails the
    // test.
    try {
        call();
    } catch (const Engine::ArgumentOutOfRangeError& e) {
        return e.what();
    }
    // Records a failure without stopping the test, so the caller goes on with an empty text.
    ADD_FAILURE() << "expected Engine::ArgumentOutOfRangeError";
    return {};
}

// A quarter turn about y, used wherever a rotation other than the identity is needed.
const Quaternion Turned = Engine::Euler(0, 90, 0);

// There are two notions of equality: == and ApproxEquals allow a small difference, Equals allows
// none. Code that needs a value to be unchanged to the last bit of precision has to use Equals.
TEST(Snapshot, ADifferenceOfOneMillionthIsApproximatelyButNotExactlyEqual) {
    const Snapshot a({1, 2, 3}, Turned, {1, 1, 1});
    // Floats near 1 are about 1.2e-7 apart, so 1 + 1e-6 is stored as a different number and Equals
    // can see it.
    const Snapshot nearPosition = a.WithPosition({1 + 1e-6f, 2, 3});
    const Snapshot nearScale = a.WithScale({1, 1 + 1e-6f, 1});
    for (const Snapshot& b : {nearPosition, nearScale}) {
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a != b);
        EXPECT_TRUE(a.ApproxEquals(b));
        EXPECT_FALSE(a.Equals(b));
    }
    // A hundred times the difference above, which is beyond the tolerance of == as well.
    const Snapshot far = a.WithPosition({1 + 1e-4f, 2, 3});
    EXPECT_FALSE(a == far);
    EXPECT_TRUE(a != far);
    EXPECT_FALSE(a.Equals(far));
    EXPECT_TRUE(a.Equals(Snapshot(a)));
    EXPECT_TRUE(a.Equals(a.Clone()));
}

// The comparison uses the signed dot product, which is -1 for q and -q, so even the approximate
// forms tell them apart. Code that cares only about orientation has to compare the absolute value,
// as ExpectSameRotation does.
TEST(Snapshot, ANegatedRotationIsTheSameOrientationButNeitherEqual) {
    const Snapshot a({0, 0, 0}, Turned, {1, 1, 1});
    const Snapshot negated = a.WithRotation(-Turned);
    EXPECT_FALSE(a == negated);
    EXPECT_FALSE(a.ApproxEquals(negated));
    EXPECT_FALSE(a.Equals(negated));
    // A rotation a hundredth of a degree away is within the dot-product tolerance; a tenth is not.
    EXPECT_TRUE(a == a.WithRotation(Turned * Engine::Euler(0, 0.01f, 0)));
    // Half a degree apart, the dot product is cos(0.25°), about 1 - 9.5e-6, which is too far from
    // 1. For the hundredth of a degree above it is about 1 - 4e-9, which a float rounds to 1.
    EXPECT_FALSE(a == a.WithRotation(Turned * Engine::Euler(0, 0.5f, 0)));
}

TEST(Snapshot, ValuesOfOtherTypesAreNeverEqual) {
    const Snapshot a;
    EXPECT_FALSE(a.Equals(42));
    EXPECT_FALSE(a.ApproxEquals(std::string("Snapshot")));
    // A default snapshot has the position (0, 0, 0), yet a bare vector of that value is still not
    // equal to it.
    EXPECT_FALSE(a.Equals(Vector3(0, 0, 0)));
}

// Snapshots that are equal by Equals must have the same hash, otherwise lookups in hashed
// containers would miss them.
TEST(Snapshot, TheHashAgreesWithExactEquality) {
    const Snapshot a({1, -2, 3.5f}, Turned, {2, 2, 2});
    EXPECT_EQ(a.GetHashCode(), Snapshot(a).GetHashCode());
    // The two zeros are equal, so they hash alike.
    const Snapshot zero({0, 0, 0}, Engine::IdentityRotation(), {1, 1, 1});
    // -0.0f compares equal to 0.0f but has a different bit pattern, so a hash over the raw bits
    // would break the rule.
    const Snapshot negativeZero({-0.0f, 0, -0.0f}, Engine::IdentityRotation(), {1, 1, 1});
    ASSERT_TRUE(zero.Equals(negativeZero));
    EXPECT_EQ(zero.GetHashCode(), negativeZero.GetHashCode());
    std::unordered_set<Snapshot> set{a, zero};
    EXPECT_EQ(set.size(), 2u);
    // Different values may share a hash in general; this checks just that a change of 0.25 in one
    // coordinate shows for this pair.
    EXPECT_NE(a.GetHashCode(), a.WithPosition({1, -2, 3.25f}).GetHashCode());
}

// Factors are limited to 0 to 1: 2 gives the end and -1 the start, compared with exact equality,
// so no rounding may creep in at the ends.
TEST(Snapshot, LerpClampsItsFactor) {
    const Snapshot a({0, 0, 0}, Engine::IdentityRotation(), {1, 1, 1});
    const Snapshot b({4, -2, 8}, Turned, {3, 3, 3});
    EXPECT_TRUE(Snapshot::Lerp(a, b, 2).Equals(b));
    EXPECT_TRUE(Snapshot::Lerp(a, b, -1).Equals(a));
    // The member form returns a new snapshot. Halfway between no turn and 90 degrees about y is 45
    // degrees.
    const Snapshot half = a.LerpTowards(b, 0.5f);
    ExpectNear(half.Position(), {2, -1, 4});
    ExpectNear(half.Scale(), {2, 2, 2});
    ExpectSameRotation(half.Rotation(), Engine::Euler(0, 45, 0));
    // The receiver is not changed.
    EXPECT_TRUE(a.Equals(Snapshot({0, 0, 0}, Engine::IdentityRotation(), {1, 1, 1})));
}

// Each With call gives a copy with one part replaced; the other two must come through exactly,
// hence Equals.
TEST(Snapshot, WithCopiesReplaceOnePart) {
    const Snapshot a({1, 2, 3}, Turned, {4, 5, 6});
    EXPECT_TRUE(a.WithPosition({7, 8, 9}).Equals(Snapshot({7, 8, 9}, Turned, {4, 5, 6})));
    EXPECT_TRUE(a.WithRotation(Engine::IdentityRotation())
                    .Equals(Snapshot({1, 2, 3}, Engine::IdentityRotation(), {4, 5, 6})));
    EXPECT_TRUE(a.WithScale({1, 1, 1}).Equals(Snapshot({1, 2, 3}, Turned, {1, 1, 1})));
}

TEST(Snapshot, TextForms) {
    const Snapshot origin;
    EXPECT_EQ(origin.ToString(),
              "Snapshot[ P: (0.0, 0.0, 0.0) | R: (0.0, 0.0, 0.0, 1.0) | S: (1.0, 1.0, 1.0) ]");
    EXPECT_EQ(origin.ToString(""), origin.ToString());
    const Snapshot a({1.5f, -2.25f, 10}, Engine::IdentityRotation(), {0.125f, 1, 2});
    // 0.125 is exact in binary and so truly halfway between 0.12 and 0.13. It goes to 0.13, away
    // from zero, where rounding half to even would give 0.12.
    EXPECT_EQ(a.ToString("F2"),
              "Snapshot[ P: (1.50, -2.25, 10.00) | R: (0.00, 0.00, 0.00, 1.00) | S: (0.13, 1.00, 2.00) ]");
    // One decimal, halfway cases away from zero.
    EXPECT_EQ(a.ToString(),
              "Snapshot[ P: (1.5, -2.3, 10.0) | R: (0.0, 0.0, 0.0, 1.0) | S: (0.1, 1.0, 2.0) ]");
    // The separators affect the numbers only: the comma and space between components stay as they
    // are. The group separator has no effect here, since the F format does not group digits.
    NumberFormatInfo comma;
    comma.decimalSeparator = ",";
    comma.groupSeparator = ".";
    EXPECT_EQ(Snapshot({1.5f, 0, 0}, Engine::IdentityRotation(), {1, 1, 1}).ToString("F1", comma),
              "Snapshot[ P: (1,5, 0,0, 0,0) | R: (0,0, 0,0, 0,0, 1,0) | S: (1,0, 1,0, 1,0) ]");
}

// F, N and E take an optional number of decimals; a plain F means two. The letter's case carries
// over to the exponent sign, and E writes at least three exponent digits. Rounding may add a digit
// in front, as 9.96 with one decimal becomes 10.0.
TEST(Snapshot, NumberFormats) {
    const auto& invariant = NumberFormatInfo::Invariant();
    struct Case {
        float value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {0.25f, "F1", "0.3"},           {-0.25f, "F1", "-0.3"},    {2.5f, "F0", "3"},
        {0.05f, "F1", "0.1"},           {1234.5f, "F", "1234.50"}, {1234.5f, "N1", "1,234.5"},
        {-1234567, "N0", "-1,234,567"}, {9.96f, "F1", "10.0"},     {1234.5f, "E2", "1.23E+003"},
        {0.00012f, "e1", "1.2e-004"},   {1.5f, "G", "1.5"},        {100, "G", "100"},
        {0.5f, "f3", "0.500"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format, invariant), c.expected) << c.format;
    // Rejected are unknown letters, a precision of three digits and a precision that is not a
    // number.
    for (const char* bad : {"X", "F123", "Fx", "?"})
        EXPECT_THROW(FormatNumber(1, bad, invariant), Engine::NotSupportedError) << bad;
}

// The value is first rounded to the precision, then the form is chosen. 99999 with G3 rounds to
// 100000, whose exponent 5 is not below 3, so it reads 1E+05. 9.99 with G2 rounds to 10, whose
// exponent 1 is below 2, so it stays fixed.
TEST(Snapshot, TheGeneralFormatPicksFixedOrExponentFormAndDropsTrailingZeros) {
    const auto& invariant = NumberFormatInfo::Invariant();
    struct Case {
        float value;
        const char* format;
        const char* expected;
    };
    // Without a precision, 1e7 has a single significant digit and takes the exponent form, while
    // 12345678 needs all eight digits and stays fixed. On the small side, 0.0001 is still fixed
    // and 0.00001 is not. G0 behaves like G.
    const Case cases[] = {
        {12345, "G3", "1.23E+04"}, {1234.5f, "g3", "1.23e+03"},
        {1e10f, "G", "1E+10"},     {1e7f, "G", "1E+07"},
        {1234567, "G", "1234567"}, {12345678, "G", "12345678"},
        {0.0001f, "G", "0.0001"},  {0.00001f, "G", "1E-05"},
        {1.5e-7f, "G", "1.5E-07"}, {0.125f, "G2", "0.13"},
        {9.99f, "G2", "10"},       {99999, "G3", "1E+05"},
        {-2.5f, "G", "-2.5"},      {0, "G", "0"},
        {2.5f, "G5", "2.5"},       {1234.5f, "G0", "1234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format, invariant), c.expected) << c.value << " " << c.format;
}

// A child under a parent that is moved, turned and scaled, so local and world values differ in
// each part and a mix-up of spaces shows. The child's world scale is 2 * 1.5 = 3.
class SnapshotTransformTest : public PresentationTesting::PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        parent = &Engine::GameObject::Create("Parent");
        parent->transform().SetPosition({10, 0, 0});
        parent->transform().SetRotation(Engine::Euler(0, 90, 0));
        parent->transform().SetLocalScale({2, 2, 2});
        child = &Engine::GameObject::Create("Child", &parent->transform());
        child->transform().SetLocalPosition({1, 0, 0});
        child->transform().SetLocalRotation(Engine::Euler(0, 0, 30));
        child->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    }
    Engine::Transform& t() { return child->transform(); }

    Engine::GameObject* parent = nullptr;
    Engine::GameObject* child = nullptr;
};

TEST_F(SnapshotTransformTest, TakesEachPartInItsSpace) {
    // Without a third space the scale is taken locally, 1.5 here.
    const Snapshot local(t(), Space::Self, Space::Self);
    ExpectNear(local.Position(), {1, 0, 0});
    ExpectSameRotation(local.Rotation(), Engine::Euler(0, 0, 30));
    ExpectNear(local.Scale(), {1.5f, 1.5f, 1.5f});

    const Snapshot world(t(), Space::World, Space::World, Space::World);
    ExpectNear(world.Position(), t().position());
    ExpectSameRotation(world.Rotation(), t().rotation());
    ExpectNear(world.Scale(), {3, 3, 3});

    // The spaces are independent of each other: position from the world, rotation from the
    // parent's frame, scale local by default.
    const Snapshot mixed = SX::TakeSnapshot(t(), Space::World, Space::Self);
    ExpectNear(mixed.Position(), t().position());
    ExpectSameRotation(mixed.Rotation(), t().localRotation());
    ExpectNear(mixed.Scale(), {1.5f, 1.5f, 1.5f});

    // The flag chooses the scale: true takes the local 1.5, false the global 3.
    ExpectNear(SX::TakeSnapshot(t(), Space::World, true).Scale(), {1.5f, 1.5f, 1.5f});
    ExpectNear(SX::TakeSnapshot(t(), Space::World, false).Scale(), {3, 3, 3});
}

// Taking a global scale and applying it is not a round trip under a scaled parent. The 3 that was
// read becomes the local scale, and the parent's 2 multiplies it again: 2 * 3 = 6.
TEST_F(SnapshotTransformTest, AGlobalScaleAppliedBackIsWrittenAsLocalScale) {
    const Snapshot world(t(), Space::World, false);
    world.SetTransformLocalScale(t());
    ExpectNear(t().localScale(), {3, 3, 3});
    ExpectNear(t().lossyScale(), {6, 6, 6});  // twice as large as before
}

TEST_F(SnapshotTransformTest, AppliesPositionAndRotationInTheGivenSpaces) {
    const Snapshot target({1, 2, 3}, Engine::Euler(0, 45, 0), {4, 4, 4});
    // One space serves both position and rotation; the scale is written as a local one whatever
    // the space.
    target.SetTransform(t(), Space::World);
    ExpectNear(t().position(), {1, 2, 3});
    ExpectSameRotation(t().rotation(), Engine::Euler(0, 45, 0));
    ExpectNear(t().localScale(), {4, 4, 4});

    // Each flag switches one part on or off, and position and rotation each have a space of their
    // own. Here the position goes to the local frame, the rotation to the world, and the scale is
    // left out.
    target.SetTransform(t(), true, Space::Self, true, Space::World, false);
    ExpectNear(t().localPosition(), {1, 2, 3});
    ExpectSameRotation(t().rotation(), Engine::Euler(0, 45, 0));

    SX::SetFromSnapshot(t(), target.WithPosition({0, 5, 0}));  // local by default
    ExpectNear(t().localPosition(), {0, 5, 0});
    // The single-part functions write just their own part, so each check stands on what the
    // earlier calls left behind.
    SX::SetPositionFromSnapshot(t(), target, Space::World);
    ExpectNear(t().position(), {1, 2, 3});
    SX::SetRotationFromSnapshot(t(), target, Space::Self);
    ExpectSameRotation(t().localRotation(), Engine::Euler(0, 45, 0));
    SX::SetLocalScaleFromSnapshot(t(), target.WithScale({7, 7, 7}));
    ExpectNear(t().localScale(), {7, 7, 7});
}

// With each flag off, both the member and the extension function must leave the transform alone.
// The version has to stay the same as well, which is a stricter test than comparing the values.
TEST_F(SnapshotTransformTest, AllFlagsOffChangesNothing) {
    const Snapshot before(t(), Space::Self, Space::Self);
    const auto version = t().version();
    Snapshot({9, 9, 9}, Turned, {9, 9, 9}).SetTransform(t(), false, Space::World, false, Space::World, false);
    SX::SetFromSnapshot(t(), Snapshot({9, 9, 9}, Turned, {9, 9, 9}), Space::World, false, false, false);
    EXPECT_TRUE(Snapshot(t(), Space::Self, Space::Self).Equals(before));
    EXPECT_EQ(t().version(), version);
}

TEST_F(SnapshotTransformTest, InvalidSpacesAreArgumentErrorsNamingTheParameter) {
    // Each round spoils one space and keeps the other two valid, so the name in the message can
    // come only from the spoiled one.
    for (const char* name : {"positionGetSpace", "rotationGetSpace", "scaleGetSpace"}) {
        const std::string which = name;
        const std::string message = OutOfRangeMessage([&] {
            Snapshot(t(), which == "positionGetSpace" ? BadSpace : Space::Self,
                     which == "rotationGetSpace" ? BadSpace : Space::Self,
                     which == "scaleGetSpace" ? BadSpace : Space::Self);
        });
        EXPECT_NE(message.find("'" + which + "'"), std::string::npos) << message;
        EXPECT_NE(message.find("5"), std::string::npos) << message;
    }
    const Snapshot target({1, 2, 3}, Turned, {1, 1, 1});
    // Unlike the constructor, this setter's error carries no parameter name, so callers must not
    // rely on finding one.
    const std::string unnamed = OutOfRangeMessage([&] { target.SetTransformPosition(t(), BadSpace); });
    EXPECT_EQ(unnamed.find("Parameter"), std::string::npos) << unnamed;
    EXPECT_THROW(target.SetTransformRotation(t(), BadSpace), Engine::ArgumentOutOfRangeError);
    // The unary plus turns each lambda into a plain function pointer. Both then have the same
    // type, which the braced list in the loop needs.
    for (auto call :
         {+[](Engine::Transform&tr, const Snapshot&s) { SX::LerpPosition(tr, s, 0.5f, BadSpace); },
          +[](Engine::Transform&tr, const Snapshot&s) { SX::SlerpRotation(tr, s, 0.5f, BadSpace); }}) {
        const std::string message = OutOfRangeMessage([&] { call(t(), target); });
        EXPECT_NE(message.find("'space'"), std::string::npos) << message;
    }
}

// Position, rotation and scale are applied in this order, with no rollback. After an error the
// caller has a partly updated transform and must not assume the old pose.
TEST_F(SnapshotTransformTest, AFailingStepLeavesTheStepsBeforeItApplied) {
    const Snapshot target({1, 2, 3}, Turned, {5, 5, 5});
    EXPECT_THROW(target.SetTransform(t(), true, Space::Self, true, BadSpace, true),
                 Engine::ArgumentOutOfRangeError);
    ExpectNear(t().localPosition(), {1, 2, 3});
    ExpectSameRotation(t().localRotation(), Engine::Euler(0, 0, 30));  // the failing step changed nothing
    ExpectNear(t().localScale(), {1.5f, 1.5f, 1.5f});                  // and the step after it did not run
}

// Each call starts from the current value, not from a remembered start. From x = 1 towards 5 with
// a factor of 0.5, the first call gives 3 and the second 4. The functions also return the value
// they have set.
TEST_F(SnapshotTransformTest, LerpCoversTheFractionOfTheRemainingWayEachCall) {
    const Snapshot target({5, 0, 0}, Engine::IdentityRotation(), {3.5f, 3.5f, 3.5f});
    t().SetLocalRotation(Engine::IdentityRotation());
    EXPECT_FLOAT_EQ(SX::LerpPosition(t(), target, 0.5f, Space::Self).x, 3);
    SX::LerpPosition(t(), target, 0.5f, Space::Self);
    ExpectNear(t().localPosition(), {4, 0, 0});                          // three quarters of the way
    ExpectNear(SX::LerpLocalScale(t(), target, 4), {3.5f, 3.5f, 3.5f});  // t above 1 jumps to the target

    // The start is the current world position, whatever the earlier local steps made of it; a
    // factor of 1 lands on the target.
    SX::LerpPosition(t(), target, 1, Space::World);
    ExpectNear(t().position(), {5, 0, 0});
    SX::LerpPosition(t(), target.WithPosition({0, 0, 0}), -3, Space::World);
    ExpectNear(t().position(), {5, 0, 0});  // a negative t does not move

    const Snapshot turned({0, 0, 0}, Engine::Euler(0, 90, 0), {1, 1, 1});
    SX::SlerpRotation(t(), turned, 0.5f, Space::World);
    // The child's local rotation was reset to the identity above, so its world rotation at the
    // start is the parent's.
    ExpectSameRotation(t().rotation(),
                       Engine::Slerp(parent->transform().rotation(), Engine::Euler(0, 90, 0), 0.5f));
}

TEST_F(SnapshotTransformTest, CombinedLerpHonoursEachFlagAndSpace) {
    t().SetLocalRotation(Engine::IdentityRotation());
    const Snapshot target({3, 0, 0}, Engine::Euler(90, 0, 0), {5.5f, 5.5f, 5.5f});
    // The two flags set to false hold back position and scale. A factor of 1 takes the rotation
    // all the way, so the one part that is switched on is easy to tell from the others.
    SX::Lerp(t(), target, 1, false, Space::Self, true, Space::Self, false);
    ExpectNear(t().localPosition(), {1, 0, 0});
    ExpectSameRotation(t().localRotation(), Engine::Euler(90, 0, 0));
    ExpectNear(t().localScale(), {1.5f, 1.5f, 1.5f});

    // The short form moves all three parts: position and rotation in the given space, the scale as
    // a local one.
    SX::Lerp(t(), target, 1, Space::World);
    ExpectNear(t().position(), {3, 0, 0});
    ExpectSameRotation(t().rotation(), Engine::Euler(90, 0, 0));
    ExpectNear(t().localScale(), {5.5f, 5.5f, 5.5f});
}

}  // namespace
