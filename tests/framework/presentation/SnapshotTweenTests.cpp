// Snapshot tweens: the single-part tweens in each space, the builder's sequence (linear over the config's
// duration, parts in parallel, empty when every part is off), the config shared by every builder copy,
// invalid spaces, and the authored single-tween settings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PresentationTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "framework/presentation/snapshots/BaseTweenSettings.h"
#include "framework/presentation/snapshots/SnapshotExtensions.h"
#include "framework/presentation/snapshots/SnapshotTweenBuilder.h"
#include "framework/presentation/snapshots/SnapshotTweenConfig.h"

namespace {

using Engine::Space;
using Engine::Vector3;
using Quillfen::Vessant::Common::Snapshotting::Snapshot;
using Quillfen::Vessant::Common::Snapshotting::SnapshotTweenBuilder;
using Quillfen::Vessant::Common::Snapshotting::SnapshotTweenConfig;
using Quillfen::Vessant::Common::Utility::BaseTweenSettings;
namespace SX = Quillfen::Vessant::Common::Snapshotting::SnapshotExtensions;

// Length of one simulated frame in seconds. Advance divides by it, so it has to match the step
// RunFrames simulates.
constexpr double Frame = 1.0 / 60.0;

// Compares component by component with an absolute tolerance. A tolerance of 0 demands exact
// equality, which the tests use for parts that must not have been touched.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SnapshotTweenTest : public PresentationTesting::PresentationTest {
protected:
    // The base fixture is set up before any object is created. The parent's offset and scale keep
    // local and world values apart: local (6, -3, 12) lies at world (112, -6, 24), so a tween in
    // the wrong space misses its target.
    void SetUp() override {
        PresentationTest::SetUp();
        parent = &Engine::GameObject::Create("Parent");
        parent->transform().SetPosition({100, 0, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        object = &Engine::GameObject::Create("Object", &parent->transform());
    }
    Engine::Transform& t() { return object->transform(); }
    // Frames until the tween step has advanced tweens by `seconds` (tweens start on the next frame's step).
    void Advance(double seconds) { runtime.RunFrames(static_cast<int>(std::lround(seconds / Frame))); }

    // Both pointers are null until SetUp fills them. The fixture does not delete the objects
    // itself.
    Engine::GameObject* parent = nullptr;
    Engine::GameObject* object = nullptr;
    // The object starts at the local origin with scale 1 and no rotation. A quarter of the way to
    // this pose is therefore position (1.5, -0.75, 3), scale 1 + 3 * 0.25 = 1.75 and a turn of
    // 22.5 degrees.
    const Snapshot target{{6, -3, 12}, Engine::Euler(0, 90, 0), {4, 4, 4}};
};

TEST_F(SnapshotTweenTest, TheDefaultBuilderMovesEveryLocalPartLinearlyOverOneSecond) {
    Engine::SequenceRef sequence = SX::TweenOrient(t(), target).Build();
    EXPECT_FLOAT_EQ(sequence.Duration(), 1);
    EXPECT_TRUE(Engine::Tweens::IsTweening(t()));  // the sequence targets the transform

    // 0.25 s is 15 frames. The later calls add 30 and then 16, and the extra frame in the last one
    // carries the sequence past its end.
    Advance(0.25);
    ExpectNear(t().localPosition(), {1.5f, -0.75f, 3}, 1e-3f);
    ExpectNear(t().localScale(), {1.75f, 1.75f, 1.75f}, 1e-3f);
    // Rotations are compared through the angle between them, not component by component, so the
    // expected difference is 0 degrees.
    EXPECT_NEAR(Engine::Angle(t().localRotation(), Engine::Euler(0, 22.5f, 0)), 0, 0.05f);
    Advance(0.5);
    ExpectNear(t().localPosition(), {4.5f, -2.25f, 9}, 1e-3f);
    Advance(0.25 + Frame);
    ExpectNear(t().localPosition(), target.Position(), 1e-5f);
    ExpectNear(t().localScale(), target.Scale(), 1e-5f);
    EXPECT_NEAR(Engine::Angle(t().localRotation(), target.Rotation()), 0, 0.01f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SnapshotTweenTest, WorldSpaceMovesTheWorldPoseAndLeavesTheScaleLocal) {
    SX::TweenOrient(t(), target, 0.5f).SetAllSpace(Space::World).Build();
    Advance(0.5 + Frame);
    // The parent sits at x = 100 with scale 2, so reaching world x = 6 needs local x = (6 - 100) /
    // 2 = -47. A local move would end at world x = 112 instead.
    ExpectNear(t().position(), target.Position(), 1e-4f);
    EXPECT_NEAR(Engine::Angle(t().rotation(), target.Rotation()), 0, 0.01f);
    ExpectNear(t().localScale(), target.Scale(), 1e-5f);  // local, not global: the global scale is 8
}

TEST_F(SnapshotTweenTest, PartsCanBeSwitchedOffAndEased) {
    auto config = std::make_shared<SnapshotTweenConfig>();
    config->SetRotationTweenEnabled(false).SetLocalScaleTweenEnabled(false).SetPositionEase(
        Engine::Ease::InQuad);
    SX::TweenOrient(t(), target, config).Build();
    Advance(0.5);
    // InQuad squares the progress: halfway gives 0.5 * 0.5 = 0.25 of the distance, or (1.5, -0.75,
    // 3). One frame more would move z by about 0.2, which the tolerance of 0.05 would reject.
    ExpectNear(t().localPosition(), target.Position() * 0.25f, 0.05f);
    Advance(0.5 + Frame);
    ExpectNear(t().localPosition(), target.Position(), 1e-5f);
    // The disabled parts must keep their starting values exactly, hence the zero tolerance.
    ExpectNear(t().localScale(), {1, 1, 1}, 0);
    EXPECT_FLOAT_EQ(Engine::Angle(t().localRotation(), Engine::IdentityRotation()), 0);
}

TEST_F(SnapshotTweenTest, SnappingKeepsPositionsOnWholeNumbers) {
    SX::TweenOrient(t(), target).SetRotationTweenEnabled(false).SetPositionSnapping(true).Build();
    // 50 frames stay inside the 60-frame move, so the samples are taken in flight and not at the
    // whole-numbered target. The assertion ends the test at the first fractional position.
    for (int i = 0; i < 50; ++i) {
        runtime.RunFrame();
        const Vector3 p = t().localPosition();
        ASSERT_EQ(p, glm::round(p)) << "frame " << i;
    }
}

TEST_F(SnapshotTweenTest, EveryCopyOfABuilderSharesItsConfig) {
    auto config = std::make_shared<SnapshotTweenConfig>();
    SnapshotTweenBuilder builder = SX::TweenOrient(t(), target, config);
    SnapshotTweenBuilder copy = builder.SetDuration(2);
    EXPECT_FLOAT_EQ(config->Duration(), 2);
    // This compares the config pointers, so it shows a single shared object and not two configs
    // with equal values.
    EXPECT_EQ(copy.Config(), builder.Config());
    copy.SetAllEase(Engine::Ease::OutBack);
    EXPECT_EQ(builder.Config()->PositionEase(), Engine::Ease::OutBack);
    EXPECT_EQ(config->LocalScaleEase(), Engine::Ease::OutBack);

    // SetTarget and SetSnapshot change the builder they are called on and hand back a copy.
    auto& other = Engine::GameObject::Create("Other");
    SnapshotTweenBuilder retargeted = builder.SetTarget(other.transform());
    EXPECT_EQ(builder.Target(), &other.transform());
    EXPECT_EQ(retargeted.Target(), &other.transform());
    // This copy was taken before SetTarget, so it keeps the old transform. Target and snapshot
    // belong to the individual builder, unlike the config.
    EXPECT_EQ(copy.Target(), &t());
    builder.SetSnapshot(target.WithPosition({1, 1, 1}));
    EXPECT_TRUE(builder.Snapshot().Equals(target.WithPosition({1, 1, 1})));
    EXPECT_TRUE(retargeted.Snapshot().Equals(target));
    // A builder made with a duration owns a fresh config.
    SnapshotTweenBuilder own = SX::TweenOrient(t(), target, 3.0f);
    EXPECT_NE(own.Config(), config);
    EXPECT_FLOAT_EQ(own.Config()->Duration(), 3);
    EXPECT_FLOAT_EQ(SX::TweenOrient(t(), target).Config()->Duration(), 1);
}

TEST_F(SnapshotTweenTest, TheConfigIsReadWhenTheSequenceIsBuilt) {
    auto config = std::make_shared<SnapshotTweenConfig>();
    Engine::SequenceRef sequence = SX::TweenOrient(t(), target, config).Build();
    // The sequence already exists, so these changes must not reach it. Had the 5 s duration
    // applied, z would be about 2.4 after one second instead of 12.
    config->SetDuration(5).SetAllTweensEnabled(false);
    Advance(1 + Frame);
    ExpectNear(t().localPosition(), target.Position(), 1e-5f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SnapshotTweenTest, AllPartsOffBuildsAnEmptySequenceThatCompletesAtOnce) {
    bool completed = false;
    Engine::SequenceRef sequence = SX::TweenOrient(t(), target).SetAllTweensEnabled(false).Build();
    EXPECT_EQ(sequence->ItemCount(), 0u);
    // The callback can still be attached after Build because even an empty sequence completes on a
    // later step, here during the next frame.
    sequence.OnComplete([&] { completed = true; });
    runtime.RunFrame();
    EXPECT_TRUE(completed);
    ExpectNear(t().localPosition(), {0, 0, 0}, 0);
}

TEST_F(SnapshotTweenTest, AnInvalidSpaceFailsTheBuildAndLeavesNothingMoving) {
    // The active count is compared with this baseline after the failed builds, so a tween left
    // behind would show up.
    const int before = Engine::Tweens::TotalActive();
    const Space bad = static_cast<Space>(7);
    EXPECT_THROW(SX::TweenOrient(t(), target).SetPositionSpace(bad).Build(), Engine::ArgumentOutOfRangeError);
    // The rotation step fails after the position tween was made: that tween goes too.
    EXPECT_THROW(SX::TweenOrient(t(), target).SetRotationSpace(bad).Build(), Engine::ArgumentOutOfRangeError);
    // These frames would let a leftover tween start and move the object before the checks.
    runtime.RunFrames(10);
    EXPECT_EQ(Engine::Tweens::TotalActive(), before);
    ExpectNear(t().localPosition(), {0, 0, 0}, 0);
    // The single-part functions validate the space in the call itself, with no Build step.
    EXPECT_THROW(SX::TweenOrientPosition(t(), target, bad, 1), Engine::ArgumentOutOfRangeError);
    EXPECT_THROW(SX::TweenOrientRotation(t(), target, bad, 1), Engine::ArgumentOutOfRangeError);
}

TEST_F(SnapshotTweenTest, SinglePartTweensPickTheirSpace) {
    // These calls start their tweens directly. Position and scale run side by side because they
    // change different parts.
    SX::TweenOrientPosition(t(), target, Space::World, 0.5f);
    SX::TweenOrientScale(t(), target, 0.5f);
    Advance(0.5 + Frame);
    ExpectNear(t().position(), target.Position(), 1e-4f);
    ExpectNear(t().localScale(), target.Scale(), 1e-5f);

    // The first pair has finished by now. The move starts from local (-47, -1.5, 6), where the
    // world move left the object.
    SX::TweenLocalMove(t(), target, 0.5f);
    SX::TweenOrientRotation(t(), target, Space::World, 0.5f);
    Advance(0.5 + Frame);
    ExpectNear(t().localPosition(), target.Position(), 1e-5f);
    EXPECT_NEAR(Engine::Angle(t().rotation(), target.Rotation()), 0, 0.01f);
}

TEST_F(SnapshotTweenTest, BaseSettingsApplyDelayEaseAndSpeed) {
    BaseTweenSettings settings;
    settings.Duration = 4;  // units per second once speed based
    settings.delay = 0.5f;
    settings.speedBased = true;
    settings.ease = Engine::Ease::Linear;
    EXPECT_FLOAT_EQ(settings.Speed(), 4);
    Engine::TweenRef tween = settings.ApplySettings(Engine::Tweens::LocalMoveX(t(), 8, settings.Duration));
    EXPECT_FLOAT_EQ(tween->Delay(), 0.5f);
    Advance(0.5 + 1.0);  // the delay, then half of the 2 s that 8 units at 4 per second take
    // The object covers 4 / 60, about 0.067 units, per frame, so the tolerance allows roughly two
    // frames of timing difference.
    EXPECT_NEAR(t().localPosition().x, 4, 0.15f);
    Advance(1.0 + Frame);
    EXPECT_FLOAT_EQ(t().localPosition().x, 8);
}

TEST_F(SnapshotTweenTest, BaseSettingsPreferTheCustomCurveWhenAsked) {
    BaseTweenSettings settings;
    settings.Duration = 1;
    settings.customCurve = true;
    // The ease is set as well, to show that the curve wins: a linear tween would be at 5 at half
    // time, while the curve gives 10.
    settings.ease = Engine::Ease::Linear;
    settings.curve = Engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
    settings.ApplySettings(Engine::Tweens::LocalMoveX(t(), 10, settings.Duration));
    Advance(0.5);
    EXPECT_NEAR(t().localPosition().x, 10, 0.1f);  // the curve reached its end value at half time

    BaseTweenSettings unset;  // nothing set: the engine's default ease, no delay
    unset.Duration = 1;
    // A second object keeps this tween apart from the first one, which is still running at half
    // its duration.
    auto& other = Engine::GameObject::Create("Other");
    unset.ApplySettings(Engine::Tweens::LocalMoveX(other.transform(), 10, unset.Duration));
    Advance(0.5);
    EXPECT_NEAR(other.transform().localPosition().x, 10 * Engine::EvaluateEase(Engine::DefaultEase, 0.5f),
                0.3f);
}

}  // namespace
