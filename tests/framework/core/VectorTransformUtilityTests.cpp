// Vector, transform, colour and tween helpers: component edits, clamping, random XZ directions, poses and
// resets, interpolation that applies its result, and the tween state test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/Runtime.h"
#include "engine/services/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "framework/core/testing/FrameworkRuntime.h"
#include "framework/core/utility/ColorExtensions.h"
#include "framework/core/utility/TransformExtensions.h"
#include "framework/core/utility/TweenUtils.h"
#include "framework/core/utility/VectorExtensions.h"

namespace {

namespace Extensions = Quillfen::Vessant::Common::Utility::Extensions;
namespace Vector3Utility = Quillfen::Vessant::Common::Utility::Vector3Utility;
namespace Utils = Quillfen::Vessant::Common::Utility::Utils;
using Engine::Vector2;
using Engine::Vector3;
using Quillfen::Vessant::Common::Utility::Pose;

// Exercises the small vector, transform, colour and tween helpers, comparing results exactly where
// the arithmetic allows it and within a tolerance where a rotated parent or a quaternion brings in
// rounding. The transform tests share a fixture whose parent is moved and turned, so that local
// and world space give different numbers and a helper using the wrong space would fail.
// Interpolation helpers are checked twice, once for the value they return and once for the value
// they leave on the transform. The tween test follows one tween through playing, paused and
// completed, then tries killed and empty ones.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
void ExpectSameRotation(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

TEST(VectorHelpers, ComponentsAndClamping) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(Extensions::WithX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(Extensions::WithY(v, 9), Vector3(1, 9, 3));
    EXPECT_EQ(Extensions::WithZ(v, 9), Vector3(1, 2, 9));
    EXPECT_EQ(Extensions::OnlyX(v), Vector3(1, 0, 0));
    EXPECT_EQ(Extensions::OnlyY(v), Vector3(0, 2, 0));
    EXPECT_EQ(Extensions::OnlyZ(v), Vector3(0, 0, 3));
    EXPECT_EQ(Extensions::ClampNeg1Pos1(Vector2(-3, 0.5f)), Vector2(-1, 0.5f));
    // Each component is clamped to the same range from 0 to 5: -3 rises to 0 and 7 drops to 5.
    EXPECT_EQ(Extensions::Clamp(Vector2(-3, 7), 0, 5), Vector2(0, 5));
    // Division is per component: 6/2 is 3, -4/4 is -1 and 1/4 is 0.25.
    EXPECT_EQ(Vector3Utility::Divide(Vector3(6, -4, 1), Vector3(2, 4, 4)), Vector3(3, -1, 0.25f));
    // The smallest value is the most negative finite float, not the smallest positive one.
    EXPECT_EQ(Vector3Utility::MinValue, Vector3(-3.4028235e38f));
    EXPECT_EQ(Vector3Utility::MaxValue, Vector3(3.4028235e38f));
}

TEST(VectorHelpers, RandomXZUnitLiesOnTheGroundPlaneInsideTheUnitDisc) {
    FrameworkTesting::Runtime rt;
    float longest = 0;
    for (int i = 0; i < 1000; ++i) {
        const Vector3 p = Vector3Utility::GetRandomXZUnit();
        EXPECT_EQ(p.y, 0.0f);
        // The small allowance covers rounding in the length of a point on the rim of the disc.
        EXPECT_LE(glm::length(p), 1.0f + 1e-6f);
        longest = std::max(longest, glm::length(p));
    }
    // Guards against a helper that returns zero or stays near the centre, which would pass the two
    // checks inside the loop.
    EXPECT_GT(longest, 0.9f);
}

class TransformHelpersTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the runtime is started before the two objects are
    // created and outlives these references.
    FrameworkTesting::Runtime rt;
    Engine::GameObject& parent = Engine::GameObject::Create("parent");
    Engine::GameObject& child = Engine::GameObject::Create("child", &parent.transform());
    void SetUp() override {
        parent.transform().SetPosition({10, 0, 0});
        // A quarter turn about Y makes the child's local X and Z axes differ from the world's,
        // which separates the local helpers from the world ones.
        parent.transform().SetRotation(Engine::Euler(0, 90, 0));
        child.transform().SetLocalPosition({1, 2, 3});
    }
};

TEST_F(TransformHelpersTest, SingleComponentsInLocalAndWorldSpace) {
    Engine::Transform& t = child.transform();
    Extensions::SetLocalPosY(t, 5);
    EXPECT_EQ(t.localPosition(), Vector3(1, 5, 3));
    Extensions::SetLocalPosX(t, -1);
    Extensions::SetLocalPosZ(t, 0);
    EXPECT_EQ(t.localPosition(), Vector3(-1, 5, 0));
    // Taken before the world edits, so that the next check can show Y and Z unchanged when X alone
    // is set.
    const Vector3 world = t.position();
    Extensions::SetWorldPosX(t, 2);
    ExpectNear(t.position(), Vector3(2, world.y, world.z));
    Extensions::SetWorldPosY(t, -7);
    Extensions::SetWorldPosZ(t, 4);
    ExpectNear(t.position(), Vector3(2, -7, 4));
}

TEST_F(TransformHelpersTest, PosesAndResets) {
    Engine::Transform& t = child.transform();
    Extensions::SetPose(t, Pose{{3, 4, 5}, Engine::Euler(0, 0, 45)});
    ExpectNear(t.position(), Vector3(3, 4, 5));
    ExpectSameRotation(t.rotation(), Engine::Euler(0, 0, 45));
    Extensions::ResetWorldPosRot(t);
    ExpectNear(t.position(), Vector3(0, 0, 0));
    ExpectSameRotation(t.rotation(), Engine::IdentityRotation());
    // A world reset puts the child at the world origin, which is not its parent's origin, so its
    // local position has to be non-zero.
    EXPECT_NE(t.localPosition(), Vector3(0, 0, 0));
    Extensions::ResetLocalPosRot(t);
    EXPECT_EQ(t.localPosition(), Vector3(0, 0, 0));
    ExpectSameRotation(t.localRotation(), Engine::IdentityRotation());
    // With a zero local position the child sits exactly on its parent, at X 10.
    ExpectNear(t.position(), Vector3(10, 0, 0));
}

TEST_F(TransformHelpersTest, MovingLocalComponentsTowardZero) {
    Engine::Transform& t = child.transform();
    // Starting from (1, 2, 3), X goes down by 0.25 to 0.75. Y stops at 0 because the step of 5 is
    // larger than the 2 left, and the negative step leaves Z at 3.
    Extensions::MoveLocalXTowardsZero(t, 0.25f);
    Extensions::MoveLocalYTowardsZero(t, 5);
    Extensions::MoveLocalZTowardsZero(t, -1);
    EXPECT_EQ(t.localPosition(), Vector3(0.75f, 0, 3));
}

TEST_F(TransformHelpersTest, InterpolationClampsTAndAppliesTheResult) {
    Engine::Transform& t = child.transform();
    // Halfway from X 1 to X 3 is 2; Y and Z already match the target.
    EXPECT_EQ(Extensions::LerpLocalPosition(t, {3, 2, 3}, 0.5f), Vector3(2, 2, 3));
    EXPECT_EQ(t.localPosition(), Vector3(2, 2, 3));
    // A factor of 7 is clamped to 1 and lands on the target. The next call's -1 is clamped to 0,
    // so the transform keeps (4, 2, 3).
    EXPECT_EQ(Extensions::LerpLocalPosition(t, {4, 2, 3}, 7.0f), Vector3(4, 2, 3));
    EXPECT_EQ(Extensions::LerpLocalPosition(t, {9, 9, 9}, -1.0f), Vector3(4, 2, 3));
    const Vector3 start = t.position();
    ExpectNear(Extensions::LerpPosition(t, start + Vector3(0, 10, 0), 0.25f), start + Vector3(0, 2.5f, 0));
    ExpectNear(t.position(), start + Vector3(0, 2.5f, 0));
    // The scale starts at its default of 1, so halfway to 3 gives 2 on each axis.
    EXPECT_EQ(Extensions::LerpLocalScale(t, {3, 3, 3}, 0.5f), Vector3(2, 2, 2));
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));

    const auto target = Engine::Euler(0, 90, 0);
    ExpectSameRotation(Extensions::SlerpLocalRotation(t, target, 0.5f), Engine::Euler(0, 45, 0));
    ExpectSameRotation(t.localRotation(), Engine::Euler(0, 45, 0));
    // The world version with factor 1 reaches the identity in world space, although the parent is
    // still turned by 90 degrees.
    ExpectSameRotation(Extensions::SlerpRotation(t, Engine::IdentityRotation(), 1.0f),
                       Engine::IdentityRotation());
    ExpectSameRotation(t.rotation(), Engine::IdentityRotation());
}

TEST(ColorHelpers, AlphaReplacement) {
    FrameworkTesting::Runtime rt;
    EXPECT_EQ(Extensions::WithAlpha(Engine::Color{0.1f, 0.2f, 0.3f, 1}, 0.5f),
              (Engine::Color{0.1f, 0.2f, 0.3f, 0.5f}));
    auto& image = Engine::GameObject::Create("ui").AddComponent<Engine::Image>();
    image.color = {1, 0, 0, 1};
    Extensions::SetColorAlpha(image, 0.25f);
    EXPECT_EQ(image.color, (Engine::Color{1, 0, 0, 0.25f}));
}

TEST(TweenHelpers, IsActiveAndPlaying) {
    FrameworkTesting::Runtime rt;
    auto& object = Engine::GameObject::Create("moving");
    Engine::TweenRef tween = Engine::Tweens::Move(object.transform(), {0, 5, 0}, 1.0f);
    EXPECT_TRUE(Utils::IsActiveAndPlaying(tween));
    // The helper accepts a tween reference as well as a plain pointer, and both must agree.
    EXPECT_TRUE(Utils::IsActiveAndPlaying(tween.get()));
    tween.Pause();
    EXPECT_FALSE(Utils::IsActiveAndPlaying(tween));
    tween.Play();
    // Running 1.5 seconds carries the one-second tween past its end.
    rt.runtime.RunFor(1.5);
    EXPECT_FALSE(Utils::IsActiveAndPlaying(tween));  // completed (and killed)
    Engine::TweenRef killed = Engine::Tweens::Move(object.transform(), {0, 0, 0}, 1.0f);
    killed.Kill();
    EXPECT_FALSE(Utils::IsActiveAndPlaying(killed));
    // An empty reference and a null pointer count as not playing, so callers need no check of
    // their own.
    EXPECT_FALSE(Utils::IsActiveAndPlaying(Engine::TweenRef()));
    EXPECT_FALSE(Utils::IsActiveAndPlaying(static_cast<const Engine::Tween*>(nullptr)));
}

}  // namespace
