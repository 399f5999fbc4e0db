// Each transform tween kind: the values it passes through at a quarter, half and three quarters of a
// linear one-second run, and its end value on the frame the second is over.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "TweenFixture.h"
#include "engine/scene/GameObject.h"

namespace {

using Engine::Ease;
using Engine::Transform;
using Engine::TweenRef;
using Engine::Tweens;
using Engine::Vector3;
using Testing::Near;

// Runs a table of transform tweens through one shared test and checks shakes separately, since
// those are random. A case poses a transform, makes a one-second tween on it and names the value
// to read back; the test adds a linear ease and compares that value every quarter second with the
// expected samples. Shakes are checked by what holds for any seed: their bounds, their fading, the
// return to the start, and equal results for equal seeds. A runtime has to be started before
// objects and tweens are made, so each case and each shake run brings its own.
struct KindCase {
    std::string name;
    std::function<void(Transform&)> arrange;  // the start pose
    // Must last exactly one second. Ease and completion callback are left to the test, which sets
    // them on the returned handle.
    std::function<TweenRef(Transform&)> make;
    // Need not be the property that is tweened: local moves are read in world space, and rotations
    // through the forward axis.
    std::function<Vector3(const Transform&)> read;
    std::array<Vector3, 4> expected;  // at 0.25, 0.5, 0.75 and 1 s
};

Vector3 Position(const Transform& t) {
    return t.position();
}
Vector3 LocalPosition(const Transform& t) {
    return t.localPosition();
}
Vector3 Scale(const Transform& t) {
    return t.localScale();
}
// Reads a rotation as the direction it points in. A roll about that axis does not change it, so
// such a turn would go unnoticed here.
Vector3 Forward(const Transform& t) {
    return t.forward();
}
// For cases that start from the default pose: at the origin, scale 1, facing +z.
void Nothing(Transform&) {}

const float kRoot2 = std::sqrt(2.f);
// Sine and cosine of 45 degrees. Relies on kRoot2 being declared above it, as globals in one file
// are initialised in order.
const float kHalfRoot2 = kRoot2 / 2;

// The table holds only functions and vectors. Objects are created when arrange runs, so the table
// itself can be built with no runtime alive.
std::vector<KindCase> Cases() {
    return {
        {"Move",
         [](Transform& t) {
             t.SetPosition({1, 0, 0});
         },
         [](Transform& t) {
             return Tweens::Move(t, {5, 8, -4}, 1);
         },
         Position,
         {Vector3(2, 2, -1), Vector3(3, 4, -2), Vector3(4, 6, -3), Vector3(5, 8, -4)}},
        {"MoveY leaves x and z alone",
         [](Transform& t) {
             t.SetPosition({1, 0, 3});
         },
         [](Transform& t) { return Tweens::MoveY(t, 4, 1); },
         Position,
         {Vector3(1, 1, 3), Vector3(1, 2, 3), Vector3(1, 3, 3), Vector3(1, 4, 3)}},
        {"LocalMove under a moved parent",
         [](Transform& t) {
             auto& parent = Engine::GameObject::Create("parent");
             parent.transform().SetPosition({10, 0, 0});
             // With false the child keeps its local pose and so jumps to world x = 10. Had it kept
             // its world pose, its local x would start at -10 and the world x would run from 0 to
             // 10 during the tween.
             t.SetParent(&parent.transform(), false);
         },
         [](Transform& t) {
             return Tweens::LocalMove(t, {0, 0, 4}, 1);
         },
         Position,
         {Vector3(10, 0, 1), Vector3(10, 0, 2), Vector3(10, 0, 3), Vector3(10, 0, 4)}},
        {"Scale",
         Nothing,
         [](Transform& t) {
             return Tweens::Scale(t, {3, 1, 5}, 1);
         },
         Scale,
         {Vector3(1.5f, 1, 2), Vector3(2, 1, 3), Vector3(2.5f, 1, 4), Vector3(3, 1, 5)}},
        {"ScaleUniform",
         Nothing,
         [](Transform& t) { return Tweens::ScaleUniform(t, 0, 1); },
         Scale,
         {Vector3(0.75f), Vector3(0.5f), Vector3(0.25f), Vector3(0)}},
        {"Rotate turns about y",
         Nothing,
         [](Transform& t) {
             return Tweens::Rotate(t, {0, 90, 0}, 1);
         },
         Forward,
         {Vector3(std::sin(glm::radians(22.5f)), 0, std::cos(glm::radians(22.5f))),
          Vector3(kHalfRoot2, 0, kHalfRoot2),
          Vector3(std::sin(glm::radians(67.5f)), 0, std::cos(glm::radians(67.5f))), Vector3(1, 0, 0)}},
        {"Rotate takes the short way to 270",
         Nothing,
         [](Transform& t) {
             // 270 degrees is the same facing as -90, so the turn goes through -22.5, -45 and
             // -67.5 degrees and x is negative on the way.
             return Tweens::Rotate(t, {0, 270, 0}, 1);
         },
         Forward,
         {Vector3(-std::sin(glm::radians(22.5f)), 0, std::cos(glm::radians(22.5f))),
          Vector3(-kHalfRoot2, 0, kHalfRoot2),
          Vector3(-std::sin(glm::radians(67.5f)), 0, std::cos(glm::radians(67.5f))), Vector3(-1, 0, 0)}},
        {"Relative Rotate spins a full turn",
         Nothing,
         [](Transform& t) {
             // An absolute turn to 360 degrees would end where it starts and, by the short way,
             // not move at all. Relative angles are added up instead, so the quarters face 90,
             // 180, 270 and 360 degrees.
             return Tweens::Rotate(t, {0, 360, 0}, 1).SetRelative();
         },
         Forward,
         {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(-1, 0, 0), Vector3(0, 0, 1)}},
        {"LocalRotate under a turned parent",
         [](Transform& t) {
             auto& parent = Engine::GameObject::Create("parent");
             // The parent already faces +x, so the local turn from 0 to 90 degrees shows in world
             // space as 90 to 180, with samples at 112.5, 135 and 157.5.
             parent.transform().SetRotation(Engine::Euler(0, 90, 0));
             t.SetParent(&parent.transform(), false);
         },
         [](Transform& t) {
             return Tweens::LocalRotate(t, {0, 90, 0}, 1);
         },
         Forward,
         {Vector3(std::sin(glm::radians(112.5f)), 0, std::cos(glm::radians(112.5f))),
          Vector3(kHalfRoot2, 0, -kHalfRoot2),
          Vector3(std::sin(glm::radians(157.5f)), 0, std::cos(glm::radians(157.5f))), Vector3(0, 0, -1)}},
        {"RotateQuaternion",
         Nothing,
         [](Transform& t) { return Tweens::RotateQuaternion(t, Engine::Euler(90, 0, 0), 1); },
         Forward,
         {Vector3(0, -std::sin(glm::radians(22.5f)), std::cos(glm::radians(22.5f))),
          Vector3(0, -kHalfRoot2, kHalfRoot2),
          Vector3(0, -std::sin(glm::radians(67.5f)), std::cos(glm::radians(67.5f))), Vector3(0, -1, 0)}},
        {"Jump once",
         Nothing,
         [](Transform& t) {
             // The height follows a sine arc: 2 * sin(45 degrees) is the square root of 2 at the
             // quarters, and the peak of 2 comes halfway.
             return Tweens::Jump(t, {4, 0, 0}, 2, 1, 1);
         },
         Position,
         {Vector3(1, kRoot2, 0), Vector3(2, 2, 0), Vector3(3, kRoot2, 0), Vector3(4, 0, 0)}},
        {"Jump twice onto a ledge",
         Nothing,
         [](Transform& t) {
             // The hops ride on a straight rise to y = 2. Each hop takes half a second and peaks
             // at 0.25 s and 0.75 s, so y is 0.5 + 1 = 1.5, then 1 + 0, then 1.5 + 1 = 2.5, and 2
             // at the end.
             return Tweens::Jump(t, {4, 2, 0}, 1, 2, 1);
         },
         Position,
         {Vector3(1, 1.5f, 0), Vector3(2, 1, 0), Vector3(3, 2.5f, 0), Vector3(4, 2, 0)}},
        {"PunchScale swings and settles",
         Nothing,
         [](Transform& t) {
             // The swing shrinks with the time left: +1 * 0.75 at the first quarter and -1 * 0.25
             // at the third, with a crossing through zero at the half.
             return Tweens::PunchScale(t, {1, 1, 1}, 1, 10, 1);
         },
         Scale,
         {Vector3(1.75f), Vector3(1), Vector3(0.75f), Vector3(1)}},
        {"PunchScale without elasticity stays on the punch side",
         Nothing,
         [](Transform& t) {
             // The same swing with the last argument 0: the first quarter gives 1 + 2 * 0.75 =
             // 2.5, but the third, which would go to the other side, is held at the start value.
             return Tweens::PunchScale(t, {2, 0, 0}, 1, 10, 0);
         },
         Scale,
         {Vector3(2.5f, 1, 1), Vector3(1), Vector3(1), Vector3(1)}},
        {"PunchPosition",
         [](Transform& t) {
             t.SetLocalPosition({0, 1, 0});
         },
         [](Transform& t) {
             return Tweens::PunchPosition(t, {0, 0, 4}, 1, 2);
         },
         LocalPosition,
         {Vector3(0, 1, 3), Vector3(0, 1, 0), Vector3(0, 1, -1), Vector3(0, 1, 0)}},
        {"PunchRotation",
         Nothing,
         [](Transform& t) {
             // 40 * 0.75 = 30 degrees at the first quarter, then 0, then -40 * 0.25 = -10 at the
             // third.
             return Tweens::PunchRotation(t, {0, 40, 0}, 1, 2);
         },
         Forward,
         {Vector3(0.5f, 0, std::cos(glm::radians(30.f))), Vector3(0, 0, 1),
          Vector3(-std::sin(glm::radians(10.f)), 0, std::cos(glm::radians(10.f))), Vector3(0, 0, 1)}},
        {"LocalJump under a moved parent",
         [](Transform& t) {
             auto& parent = Engine::GameObject::Create("parent");
             parent.transform().SetPosition({10, 0, 0});
             t.SetParent(&parent.transform(), false);
         },
         [](Transform& t) {
             return Tweens::LocalJump(t, {0, 0, 4}, 1, 1, 1);
         },
         Position,
         {Vector3(10, kHalfRoot2, 1), Vector3(10, 1, 2), Vector3(10, kHalfRoot2, 3), Vector3(10, 0, 4)}},
        {"LocalRotateQuaternion under a turned parent",
         [](Transform& t) {
             auto& parent = Engine::GameObject::Create("parent");
             parent.transform().SetRotation(Engine::Euler(0, 90, 0));
             t.SetParent(&parent.transform(), false);
         },
         [](Transform& t) { return Tweens::LocalRotateQuaternion(t, Engine::Euler(0, 90, 0), 1); },
         Forward,
         {Vector3(std::sin(glm::radians(112.5f)), 0, std::cos(glm::radians(112.5f))),
          Vector3(kHalfRoot2, 0, -kHalfRoot2),
          Vector3(std::sin(glm::radians(157.5f)), 0, std::cos(glm::radians(157.5f))), Vector3(0, 0, -1)}},
        {"LookAt",
         Nothing,
         [](Transform& t) {
             return Tweens::LookAt(t, {10, 0, 0}, 1);
         },
         Forward,
         {Vector3(std::sin(glm::radians(22.5f)), 0, std::cos(glm::radians(22.5f))),
          Vector3(kHalfRoot2, 0, kHalfRoot2),
          Vector3(std::sin(glm::radians(67.5f)), 0, std::cos(glm::radians(67.5f))), Vector3(1, 0, 0)}},
        {"LookAt about y only ignores the height",
         Nothing,
         [](Transform& t) {
             // With the height dropped, the target is in effect {10, 0, 0}, so the samples equal
             // those of the plain LookAt case.
             return Tweens::LookAt(t, {10, 10, 0}, 1, Engine::AxisConstraint::Y);
         },
         Forward,
         {Vector3(std::sin(glm::radians(22.5f)), 0, std::cos(glm::radians(22.5f))),
          Vector3(kHalfRoot2, 0, kHalfRoot2),
          Vector3(std::sin(glm::radians(67.5f)), 0, std::cos(glm::radians(67.5f))), Vector3(1, 0, 0)}},
        {"LookAt up and over turns along the shortest arc",
         Nothing,
         [](Transform& t) {
             // The whole rotation is interpolated, not just the facing. If only the forward axis
             // swung straight to the target, x and y would be equal at every sample; here they
             // differ until the end.
             return Tweens::LookAt(t, {10, 10, 0}, 1);
         },
         Forward,
         {Vector3(0.3476635f, 0.1768140f, 0.9207969f), Vector3(0.6089918f, 0.3775228f, 0.6975712f),
          Vector3(0.7365265f, 0.5656769f, 0.3708616f), Vector3(kHalfRoot2, kHalfRoot2, 0)}},
        {"BlendableMoveBy",
         [](Transform& t) {
             t.SetPosition({1, 1, 1});
         },
         [](Transform& t) {
             // On its own a blendable acts like a relative move: x runs from 1 to 1 + 4.
             return Tweens::BlendableMoveBy(t, {4, 0, 0}, 1);
         },
         Position,
         {Vector3(2, 1, 1), Vector3(3, 1, 1), Vector3(4, 1, 1), Vector3(5, 1, 1)}},
    };
}

TEST(TweenKinds, EachKindPassesThroughItsSamplesAndEndsOnTime) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case, so objects and tweens left by one case cannot affect the
        // next.
        Testing::TweenRuntime headless;
        auto& transform = Engine::GameObject::Create("subject").transform();
        c.arrange(transform);
        bool completed = false;
        c.make(transform).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
        for (int quarter = 0; quarter < 4; ++quarter) {
            headless.runtime.RunFrames(2);
            EXPECT_TRUE(Near(c.read(transform), c.expected[quarter]))
                << "at " << (quarter + 1) * 0.25 << " s";
            // Must be false for the first three quarters and true at the fourth, which catches
            // both an early and a late completion.
            EXPECT_EQ(completed, quarter == 3) << "at " << (quarter + 1) * 0.25 << " s";
        }
        // A completed tween is killed within the same step, so none may be left even though no
        // further frame runs.
        EXPECT_EQ(Tweens::TotalActive(), 0);
    }
}

// Shakes are random; what they must do is end at the start, keep within their strength, fade, and
// repeat for the same seed.
std::vector<Vector3> ShakeOffsets(int seed, bool fadeOut, float randomness) {
    Engine::RuntimeOptions options = Testing::TweenOptions(0.05);
    // The seed is part of the runtime options, so it has to be set before the runtime is built.
    // TweenRuntime takes only a frame length, hence the plain Runtime here.
    options.randomSeed = seed;
    Engine::Runtime runtime(options);
    runtime.Startup();
    auto& transform = Engine::GameObject::Create("shaken").transform();
    // A start away from zero shows that the shake is added to the start pose and comes back to it.
    transform.SetLocalPosition({5, 5, 5});
    Tweens::ShakePosition(transform, 1, Vector3(2), 10, randomness, fadeOut).SetEase(Ease::Linear);
    std::vector<Vector3> offsets;  // at each swing: every 0.1 s
    for (int swing = 1; swing <= 10; ++swing) {
        // Ten swings in one second are 0.1 s each, or two frames of 0.05 s, so every sample falls
        // on the end of a swing.
        runtime.RunFrames(2);
        offsets.push_back(transform.localPosition() - Vector3(5));
    }
    return offsets;
}

TEST(TweenKinds, ShakePositionSwingsBackAndForthWithinItsStrengthAndEndsAtTheStart) {
    const auto offsets = ShakeOffsets(7, false, 0);
    EXPECT_TRUE(Near(offsets.back(), Vector3(0)));
    // The tenth offset is zero, as the shake has returned, so it is kept out of the comparison: i
    // runs from 0 to 7 and i + 1 reaches 8.
    for (size_t i = 0; i + 1 < offsets.size() - 1; ++i) {
        // Without randomness every swing heads straight back against the last, at full strength.
        EXPECT_NEAR(glm::length(offsets[i]), 2, 1e-3f) << "swing " << i;
        EXPECT_LT(glm::dot(offsets[i], offsets[i + 1]), 0) << "swing " << i;
        EXPECT_TRUE(Near(offsets[i + 1], -offsets[i], 1e-3f)) << "swing " << i;
    }
}

TEST(TweenKinds, ShakeFadesOutAndRepeatsForTheSameSeed) {
    const auto faded = ShakeOffsets(3, true, 90);
    for (size_t i = 0; i < faded.size(); ++i) {
        // Per axis within strength 2, shrinking by a tenth per swing.
        const float bound = 2 * (1 - static_cast<float>(i + 1) / 10) + 1e-4f;
        // The bound is 1.8 after the first swing, 1 after the fifth and only the tolerance after
        // the tenth.
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(faded[i][axis]), bound) << "swing " << i;
    }
    // A shake that never moved would pass every bound above, so the first swing has to be visible.
    EXPECT_GT(glm::length(faded[0]), 0.1f);
    EXPECT_TRUE(Near(faded.back(), Vector3(0)));
    // Compared exactly, without tolerance: the same seed must repeat the same numbers.
    EXPECT_EQ(ShakeOffsets(3, true, 90), faded);
    EXPECT_NE(ShakeOffsets(4, true, 90), faded);
}

TEST(TweenKinds, ShakeRotationTurnsAroundTheStartAndReturnsToIt) {
    Testing::TweenRuntime headless(0.05);
    auto& transform = Engine::GameObject::Create("shaken").transform();
    const Engine::Quaternion start = Engine::Euler(0, 30, 0);
    transform.SetLocalRotation(start);
    Tweens::ShakeRotation(transform, 1, {0, 0, 20});
    float largest = 0;
    // 19 frames of 0.05 s stop just before the end; the twentieth, run after the loop, must bring
    // back the start rotation.
    for (int frame = 0; frame < 19; ++frame) {
        headless.runtime.RunFrames(1);
        const float angle = Engine::Angle(transform.localRotation(), start);
        largest = std::max(largest, angle);
        EXPECT_LE(angle, 20.01f);
        // Only the roll is shaken: the forward axis stays put.
        EXPECT_TRUE(Near(transform.forward(), start * Engine::Vectors::forward, 1e-4f));
    }
    // Rules out a shake that stays within its limit only because it hardly turns.
    EXPECT_GT(largest, 2);
    headless.runtime.RunFrames(1);
    EXPECT_TRUE(Testing::SameRotation(transform.localRotation(), start));
}

}  // namespace
