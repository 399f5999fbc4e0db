// Rigid bodies: falling and resting, force modes, drag, constraints, kinematic moves, sleeping,
// teleports by code, compound shapes, scaled colliders and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/data/ProjectSettings.h"

namespace {

using namespace PhysicsTesting;
using Engine::ForceMode;
using Engine::RigidbodyConstraints;

TEST(Rigidbody, FallsUnderGravityOneExactStepPerFixedStep) {
    PhysicsRuntime physics;
    auto& box = MakeObject("box", {0, 10, 0});
    AddBox(box, {1, 1, 1});
    auto& body = AddBody(box);
    physics.runtime.RunFrames(25);
    // Semi-implicit Euler with 25 steps of 0.02 s: y = y0 - g dt^2 n (n + 1) / 2.
    const float expected = 10.f - 9.81f * 0.02f * 0.02f * 25.f * 26.f / 2.f;
    EXPECT_NEAR(box.transform().position().y, expected, 1e-4f);
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.02f * 25.f, 1e-4f);
}

TEST(Rigidbody, DynamicBoxFallsAndRestsOnStaticBox) {
    PhysicsRuntime physics;
    MakeGround();
    auto& box = MakeObject("box", {0, 3, 0});
    AddBox(box, {1, 1, 1});
    auto& body = AddBody(box);
    physics.runtime.RunFrames(10);
    EXPECT_LT(box.transform().position().y, 3.f);
    EXPECT_FALSE(body.IsSleeping());
    physics.runtime.RunFrames(140);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(body.velocity()), 0.f, 0.05f);
    // At rest for a while it falls asleep, and stays where it is.
    physics.runtime.RunFrames(150);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedChange;  // velocity change along x after one step for a force of 4 on a body of mass 2
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, GiveTheExpectedVelocityChangeAfterOneStep) {
    PhysicsRuntime physics;
    auto& object = MakeObject("ball", {0, 0, 0});
    AddSphere(object, 0.5f);
    auto& body = AddBody(object, /*gravity=*/false);
    body.SetMass(2);
    body.SetVelocity({1, 0, 0});
    physics.runtime.RunFrame();
    ASSERT_NEAR(body.velocity().x, 1.f, 1e-6f);
    body.AddForce({4, 0, 0}, GetParam().mode);
    physics.runtime.RunFrame();
    EXPECT_NEAR(body.velocity().x, 1.f + GetParam().expectedChange, 1e-5f);
    EXPECT_NEAR(body.velocity().y, 0.f, 1e-6f);
    // A force lasts one step only.
    physics.runtime.RunFrame();
    EXPECT_NEAR(body.velocity().x, 1.f + GetParam().expectedChange, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Rigidbody, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 4.f * 0.02f / 2.f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 4.f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 4.f / 2.f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 4.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, ForcesOnKinematicBodiesAreIgnoredAndFrozenAxesStayStill) {
    PhysicsRuntime physics;
    auto& a = MakeObject("kinematic", {0, 0, 0});
    AddSphere(a, 0.5f);
    auto& kinematic = AddBody(a, false, true);
    auto& b = MakeObject("frozen", {5, 0, 0});
    AddSphere(b, 0.5f);
    auto& frozen = AddBody(b, false);
    frozen.SetConstraints(RigidbodyConstraints::FreezePositionY);
    kinematic.AddForce({0, 10, 0}, ForceMode::VelocityChange);
    frozen.AddForce({3, 10, 0}, ForceMode::VelocityChange);
    physics.runtime.RunFrame();
    EXPECT_EQ(a.transform().position(), Vector3(0, 0, 0));
    EXPECT_NEAR(frozen.velocity().x, 3.f, 1e-5f);
    EXPECT_NEAR(frozen.velocity().y, 0.f, 1e-6f);
    EXPECT_NEAR(b.transform().position().y, 0.f, 1e-6f);
}

TEST(Rigidbody, DragShrinksTheVelocityEachStep) {
    PhysicsRuntime physics;
    auto& object = MakeObject("ball", {0, 0, 0});
    AddSphere(object, 0.5f);
    auto& body = AddBody(object, false);
    body.SetDrag(5);
    body.SetVelocity({10, 0, 0});
    physics.runtime.RunFrames(3);
    EXPECT_NEAR(body.velocity().x, 10.f / std::pow(1.f + 5.f * 0.02f, 3.f), 1e-3f);
}

struct RotationCase {
    const char* name;
    RigidbodyConstraints constraints;
    bool turns;
};

class RotationConstraints : public ::testing::TestWithParam<RotationCase> {};

// A box dropped on its edge onto a slope tips over unless its rotation is frozen.
TEST_P(RotationConstraints, DecideWhetherABodyTurnsOnImpact) {
    PhysicsRuntime physics;
    auto& slope = MakeObject("slope", {0, 0, 0});
    slope.transform().SetRotation(Engine::Euler(0, 0, 30));
    AddBox(slope, {10, 1, 10});
    auto& box = MakeObject("box", {0, 2, 0});
    AddBox(box, {1, 1, 1});
    auto& body = AddBody(box);
    body.SetConstraints(GetParam().constraints);
    physics.runtime.RunFrames(60);
    const float turned = Engine::Angle(box.transform().rotation(), Engine::IdentityRotation());
    if (GetParam().turns)
        EXPECT_GT(turned, 5.f);
    else
        EXPECT_LT(turned, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Rigidbody, RotationConstraints,
                         ::testing::Values(RotationCase{"Free", RigidbodyConstraints::None, true},
                                           RotationCase{"FreezeRotation",
                                                        RigidbodyConstraints::FreezeRotation, false},
                                           RotationCase{"FreezeRotationXYZFlags",
                                                        RigidbodyConstraints::FreezeRotationX |
                                                            RigidbodyConstraints::FreezeRotationY |
                                                            RigidbodyConstraints::FreezeRotationZ,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, KinematicMovePositionArrivesAtTheNextStepAndPushesDynamicBodies) {
    PhysicsRuntime physics;
    auto& pusher = MakeObject("pusher", {0, 0, 0});
    AddBox(pusher, {1, 1, 1});
    auto& kinematic = AddBody(pusher, true, true);
    auto& crate = MakeObject("crate", {1.2f, 0, 0});
    AddBox(crate, {1, 1, 1});
    auto& dynamic = AddBody(crate, false);
    physics.runtime.RunFrame();
    kinematic.MovePosition({0.5f, 0, 0});
    kinematic.MoveRotation(Engine::Euler(0, 90, 0));
    EXPECT_EQ(pusher.transform().position(), Vector3(0, 0, 0));
    physics.runtime.RunFrame();
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-5f);
    EXPECT_LT(Engine::Angle(pusher.transform().rotation(), Engine::Euler(0, 90, 0)), 0.01f);
    // The velocity comes from the move, so the crate in its way is pushed along +x.
    EXPECT_NEAR(kinematic.velocity().x, 0.5f / 0.02f, 1e-2f);
    physics.runtime.RunFrames(3);
    EXPECT_GT(dynamic.velocity().x, 0.1f);
    EXPECT_GT(crate.transform().position().x, 1.2f);
    // Gravity does not move a kinematic body.
    EXPECT_NEAR(pusher.transform().position().y, 0.f, 1e-6f);
}

TEST(Rigidbody, TransformSetByCodeTeleportsTheBodyBeforeTheNextStep) {
    PhysicsRuntime physics;
    MakeGround();
    auto& box = MakeObject("box", {0, 0.5f, 0});
    AddBox(box, {1, 1, 1});
    auto& body = AddBody(box);
    physics.runtime.RunFrames(200);
    ASSERT_TRUE(body.IsSleeping());
    box.transform().SetPosition({30, 5, 0});  // beyond the ground's edge: it falls from there
    physics.runtime.RunFrame();
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_NEAR(box.transform().position().x, 30.f, 1e-5f);
    EXPECT_LT(box.transform().position().y, 5.f);
    physics.runtime.RunFrames(50);
    EXPECT_LT(box.transform().position().y, 0.f);
}

TEST(Rigidbody, SolidChildCollidersFormOneCompoundBody) {
    PhysicsRuntime physics;
    MakeGround();
    auto& root = MakeObject("table", {0, 3, 0});
    AddBody(root);
    // Two legs below the root: the body rests on them, its root 1.5 above the ground.
    auto& left = MakeObject("left", {-1, -1, 0}, &root.transform());
    AddBox(left, {0.5f, 1, 0.5f});
    auto& right = MakeObject("right", {1, -1, 0}, &root.transform());
    AddBox(right, {0.5f, 1, 0.5f});
    physics.runtime.RunFrames(150);
    EXPECT_NEAR(root.transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(left.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(physics.Stats().simulationObjects, 2u);  // the ground and the one body
    // Without its body the legs stay where they are as static colliders.
    Engine::Destroy(root.GetComponent<Engine::Rigidbody>());
    physics.runtime.RunFrames(5);
    EXPECT_EQ(physics.Stats().simulationObjects, 3u);
    EXPECT_NEAR(root.transform().position().y, 1.5f, 0.03f);
}

TEST(Rigidbody, DisabledColliderLetsTheBodyFallThrough) {
    PhysicsRuntime physics;
    MakeGround();
    auto& box = MakeObject("box", {0, 0.5f, 0});
    auto& collider = AddBox(box, {1, 1, 1});
    AddBody(box);
    physics.runtime.RunFrames(20);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    collider.SetEnabled(false);
    physics.runtime.RunFrames(30);
    EXPECT_LT(box.transform().position().y, -0.5f);
}

TEST(Rigidbody, CollidersFollowTheLossyScaleOfTheirTransform) {
    PhysicsRuntime physics;
    MakeGround();
    auto& parent = MakeObject("parent", {-3, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& box = MakeObject("box", {0, 2, 0}, &parent.transform());
    box.transform().SetLocalScale({1, 0.5f, 1});
    AddBox(box, {1, 2, 1});  // 2 x 2 x 2 in the world
    AddBody(box);
    auto& ball = MakeObject("ball", {3, 3, 0});
    ball.transform().SetLocalScale({1, 3, 1});
    AddSphere(ball, 0.5f);  // radius 1.5: the largest axis
    AddBody(ball);
    physics.runtime.RunFrames(150);
    EXPECT_NEAR(box.transform().position().y, 1.f, 0.03f);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.03f);
}

std::vector<Vector3> RunPile() {
    PhysicsRuntime physics;
    MakeGround();
    std::vector<Engine::GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        auto& box = MakeObject(
            "box", {0.3f * static_cast<float>(i % 3), 1.f + 1.1f * static_cast<float>(i), 0.1f * i});
        AddBox(box, {1, 1, 1});
        AddBody(box);
        boxes.push_back(&box);
    }
    physics.runtime.RunFrames(120);
    std::vector<Vector3> positions;
    for (auto* box : boxes) positions.push_back(box->transform().position());
    return positions;
}

TEST(Rigidbody, SameInputsGiveTheSameRun) {
    EXPECT_EQ(RunPile(), RunPile());
}

}  // namespace

namespace {

TEST(Rigidbody, AColliderMovedUnderABodyJoinsItAndLeavesItAgain) {
    PhysicsRuntime physics;
    auto& cart = MakeObject("cart", {0, 5, 0});
    AddBox(cart, {1, 1, 1});
    auto& body = AddBody(cart, false);
    auto& plank = MakeObject("plank", {3, 5, 0});
    auto& plankBox = AddBox(plank, {1, 1, 1});
    physics.runtime.RunFrame();
    EXPECT_EQ(plankBox.attachedRigidbody(), nullptr);
    plank.transform().SetParent(&cart.transform());
    body.SetVelocity({0, -5, 0});
    physics.runtime.RunFrames(10);
    EXPECT_EQ(plankBox.attachedRigidbody(), &body);
    EXPECT_NEAR(plank.transform().position().y, 4.f, 1e-3f);
    EXPECT_EQ(physics.Stats().simulationObjects, 1u);
    plank.transform().SetParent(nullptr);
    physics.runtime.RunFrames(10);
    EXPECT_EQ(plankBox.attachedRigidbody(), nullptr);
    EXPECT_NEAR(plank.transform().position().y, 4.f, 1e-3f);
    EXPECT_NEAR(cart.transform().position().y, 3.f, 1e-3f);
}

// A picked-up log: kinematic with its collider off, carried on a character's back. Without a solid
// collider it takes no part in the simulation until it is thrown off (dynamic again, collider back on).
TEST(Rigidbody, AKinematicBodyWithoutSolidCollidersIsOutOfTheSimulationUntilItIsThrown) {
    PhysicsRuntime physics;
    MakeGround();
    auto& carrier = MakeObject("carrier", {0, 3, 0});
    auto& log = MakeObject("log", {5, 0.5f, 0});
    auto& box = AddBox(log, {1, 1, 1});
    auto& body = AddBody(log);
    auto& range = MakeObject("range", {0, 0, 0}, &log.transform());
    AddSphere(range, 0.5f, /*trigger=*/true);  // a trigger is no solid collider
    physics.runtime.RunFrames(5);
    ASSERT_EQ(physics.Stats().simulationObjects, 3u);  // ground, log, trigger

    body.SetIsKinematic(true);
    box.SetEnabled(false);
    log.transform().SetParent(&carrier.transform(), false);
    log.transform().SetLocalPosition({0, 1, 0});
    physics.runtime.RunFrame();
    EXPECT_EQ(physics.Stats().simulationObjects, 2u);  // ground, trigger
    for (float x : {2.f, 4.f, 6.f}) {
        carrier.transform().SetPosition({x, 3, 0});
        physics.runtime.RunFrame();
        EXPECT_EQ(log.transform().position(), Vector3(x, 4, 0));  // the body never moves the log
    }
    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast({6, 10, 0}, {0, -1, 0}, hit, 20, ~0,
                                         Engine::QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->name(), "range");  // its trigger went along

    // Thrown off: dynamic first, then detached with its collider on, it falls from where it was.
    body.SetIsKinematic(false);
    log.transform().SetParent(nullptr, true);
    box.SetEnabled(true);
    physics.runtime.RunFrame();
    EXPECT_EQ(physics.Stats().simulationObjects, 3u);
    EXPECT_LT(log.transform().position().y, 4.f);
    physics.runtime.RunFrames(100);
    EXPECT_NEAR(log.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(log.transform().position().x, 6.f, 0.02f);

    // Made kinematic with its collider on, it stays in and is hit; with the collider off it goes out.
    body.SetIsKinematic(true);
    physics.runtime.RunFrame();
    EXPECT_EQ(physics.Stats().simulationObjects, 3u);
    ASSERT_TRUE(Engine::Physics::Raycast({6, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->name(), "log");
    box.SetEnabled(false);
    physics.runtime.RunFrame();
    EXPECT_EQ(physics.Stats().simulationObjects, 2u);
}

TEST(Rigidbody, SwitchingKinematicAndTriggerFlagsWhileRunning) {
    PhysicsRuntime physics;
    MakeGround();
    auto& log = MakeObject("log", {0, 2, 0});
    auto& box = AddBox(log, {1, 1, 1});
    auto& body = AddBody(log);
    body.SetIsKinematic(true);
    physics.runtime.RunFrames(20);
    EXPECT_NEAR(log.transform().position().y, 2.f, 1e-6f);
    body.SetIsKinematic(false);
    physics.runtime.RunFrames(60);
    EXPECT_NEAR(log.transform().position().y, 0.5f, 0.02f);
    // As a trigger it no longer rests on anything.
    box.SetIsTrigger(true);
    physics.runtime.RunFrames(30);
    EXPECT_LT(log.transform().position().y, -0.5f);
}

}  // namespace

namespace {

TEST(Rigidbody, GravityComesFromTheProjectSettingsAndReachesSleepingBodies) {
    PhysicsRuntime physics;
    MakeGround();
    auto& box = MakeObject("box", {0, 0.5f, 0});
    AddBox(box, {1, 1, 1});
    auto& body = AddBody(box);
    physics.runtime.RunFrames(200);
    ASSERT_TRUE(body.IsSleeping());
    Engine::ProjectSettings::Current().gravity = {0, 5, 0};
    physics.runtime.RunFrames(5);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);  // asleep: it stays
    body.WakeUp();
    physics.runtime.RunFrames(25);
    // Up from the ground with the new gravity: y = 0.5 + g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(box.transform().position().y, 0.5f + 5.f * 0.02f * 0.02f * 25.f * 26.f / 2.f, 0.05f);
}

}  // namespace
