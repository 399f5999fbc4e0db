// Ray casts and overlap queries: what they report, layer masks, trigger interaction, compound bodies,
// creation order, the non-allocating variants, and transforms moved by code between steps.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/data/ProjectSettings.h"

namespace {

using namespace PhysicsTesting;
using Engine::Physics;
using Engine::QueryTriggerInteraction;
using Engine::RaycastHit;

// Keeps the order of the query's result, so comparing against a list of names checks the order as
// well as which colliders were found.
std::vector<std::string> Names(const std::vector<Engine::Collider*>& colliders) {
    std::vector<std::string> names;
    for (auto* c : colliders) names.push_back(c->name());
    return names;
}

// Makes a unit cube centred on the position, so its faces lie 0.5 away from it; the distances in
// the tests below build on that. Without a body it is a static collider.
Engine::GameObject& Block(const char* name, const Vector3& position, int layer = 0, bool trigger = false) {
    auto& object = MakeObject(name, position);
    object.SetLayer(layer);
    AddBox(object, {1, 1, 1}, trigger);
    return object;
}

TEST(Raycast, ReportsPointNormalDistanceColliderAndTransform) {
    PhysicsRuntime physics;
    auto& block = Block("block", {0, 0, 0});
    RaycastHit hit;
    // The ray starts at y = 5 and the top face is at 0.5, so the distance must be 4.5 world units.
    // Counted in lengths of the direction vector (2) it would come out as 2.25.
    ASSERT_TRUE(Physics::Raycast({0.2f, 5, 0.1f}, {0, -2, 0}, hit));  // direction need not be unit length
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
    EXPECT_EQ(hit.collider, block.GetComponent<Engine::BoxCollider>());
    // A collider without a body reports no rigidbody, and the transform is then that of its own
    // object.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &block.transform());
    // The face is 4.5 away, so a limit of 4.4 stops the ray just short of it.
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.1f}, {0, -1, 0}, 4.4f));
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.1f}, {0, 1, 0}));
}

TEST(Raycast, ARayStartingInsideAColliderDoesNotHitIt) {
    PhysicsRuntime physics;
    Block("inner", {0, 0, 0});
    auto& below = Block("below", {0, -3, 0});
    RaycastHit hit;
    // The ray starts at the centre of "inner", which it must pass through without a hit, also on
    // the way out, to reach "below" with its top at -2.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "below");
    EXPECT_EQ(hit.transform, &below.transform());
}

TEST(Raycast, ACompoundChildReportsItsColliderAndTheBodysObject) {
    PhysicsRuntime physics;
    auto& root = MakeObject("cart", {0, 0, 0});
    auto& body = AddBody(root, false);
    AddBox(root, {1, 1, 1});
    // The wheel has no body of its own, so its box becomes part of the cart's body. A hit on it
    // then names the wheel's collider but the cart's rigidbody and transform.
    auto& wheel = MakeObject("wheel", {3, 0, 0}, &root.transform());
    auto& wheelBox = AddBox(wheel, {1, 1, 1});
    physics.runtime.RunFrame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &wheelBox);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(hit.transform, &root.transform());
    EXPECT_EQ(wheelBox.attachedRigidbody(), &body);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // Each part keeps its own object's layer for queries.
    wheel.SetLayer(12);
    // No frame runs after SetLayer, so the query itself has to pick up the new layer. The wheel at
    // x = 3 answers only to layer 12 now, while the root's box at x = 0 still answers to layer 0.
    EXPECT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit, Physics::Infinity, 1 << 12));
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit, Physics::Infinity, 1 << 0));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, Physics::Infinity, 1 << 0));
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.2f, 1 << 0).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.2f, 1 << 12).size(), 1u);
}

TEST(Raycast, LayerMasksUseAllThirtyTwoBits) {
    PhysicsRuntime physics;
    auto& nearBlock = Block("near", {0, 0, 0}, 8);
    Block("far", {0, -3, 0}, 31);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "near");
    // Bit 31 is the sign bit of the int mask, so the shift is done unsigned and then cast. The
    // mask is negative, and the ray must pass "near" on layer 8 to report "far".
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, Physics::Infinity, static_cast<int>(1u << 31)));
    EXPECT_EQ(hit.collider->name(), "far");
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, Physics::Infinity, 1 << 9));
    // A layer changed by code is seen by the next query.
    physics.runtime.RunFrame();
    nearBlock.SetLayer(9);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, Physics::Infinity, 1 << 9));
    EXPECT_EQ(hit.collider->name(), "near");
}

// Pairs the project-wide setting with the argument given to the query. The name expected first
// also decides how many colliders the overlap query must find.
struct TriggerQueryCase {
    const char* name;
    bool settingHitsTriggers;
    QueryTriggerInteraction interaction;
    const char* expectedFirst;
};

class RaycastTriggers : public ::testing::TestWithParam<TriggerQueryCase> {};

TEST_P(RaycastTriggers, FollowTheSettingUnlessOverridden) {
    PhysicsRuntime physics;
    Engine::ProjectSettings::Current().queriesHitTriggers = GetParam().settingHitsTriggers;
    Block("volume", {0, 0, 0}, 0, /*trigger=*/true);
    Block("floor", {0, -3, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, Physics::Infinity, Physics::AllLayers,
                                 GetParam().interaction));
    EXPECT_EQ(hit.collider->name(), GetParam().expectedFirst);
    // The sphere spans y from -2.7 to -0.3, so it reaches 0.2 into both the volume (bottom at
    // -0.5) and the floor (top at -2.5). It finds two colliders when triggers count and one when
    // they don't.
    auto found = Physics::OverlapSphere({0, -1.5f, 0}, 1.2f, Physics::AllLayers, GetParam().interaction);
    EXPECT_EQ(found.size(), std::string(GetParam().expectedFirst) == "volume" ? 2u : 1u);
}

// The Ignore and Collide cases each contradict the setting, so they pass only if the argument wins
// over it.
INSTANTIATE_TEST_SUITE_P(
    Queries, RaycastTriggers,
    ::testing::Values(TriggerQueryCase{"GlobalOn", true, QueryTriggerInteraction::UseGlobal, "volume"},
                      TriggerQueryCase{"GlobalOff", false, QueryTriggerInteraction::UseGlobal, "floor"},
                      TriggerQueryCase{"Ignore", true, QueryTriggerInteraction::Ignore, "floor"},
                      TriggerQueryCase{"Collide", false, QueryTriggerInteraction::Collide, "volume"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, AllHitsComeNearestFirst) {
    PhysicsRuntime physics;
    // Created in the order c, a, b, which differs from their order along the ray, so creation
    // order can't pass for nearest first.
    Block("c", {0, -6, 0});
    Block("a", {0, 0, 0});
    Block("b", {0, -3, 0});
    auto hits = Physics::RaycastAll({0, 5, 0}, {0, -1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->name(), "a");
    EXPECT_EQ(hits[1].collider->name(), "b");
    EXPECT_EQ(hits[2].collider->name(), "c");
    // Three blocks lie on the ray but the buffer holds two: the return value is the number
    // written, and the nearest two are kept.
    std::array<RaycastHit, 2> buffer;
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 5, 0}, {0, -1, 0}, buffer), 2);
    EXPECT_EQ(buffer[1].collider->name(), "b");
}

TEST(Overlap, SphereFindsTouchingCollidersInCreationOrder) {
    PhysicsRuntime physics;
    // The near faces of "third" and "first" and the lowest point of the ball are exactly 1.5 from
    // the origin, the radius of the query, so bare contact counts as an overlap.
    Block("third", {2, 0, 0});
    Block("first", {-2, 0, 0});
    Block("inside", {0, 0, 0});
    Block("apart", {0, 0, 2.02f});  // its face is 1.52 away
    auto& sphere = MakeObject("ball", {0, 2, 0});
    AddSphere(sphere, 0.5f);
    // Creation order, not distance or name.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.5f)),
              (std::vector<std::string>{"third", "first", "inside", "ball"}));
    // A sphere wholly inside a box finds it.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), (std::vector<std::string>{"inside"}));
    // A full buffer keeps the first two in creation order, not the nearest: "inside" is at the
    // centre of the sphere and is still left out.
    std::array<Engine::Collider*, 2> buffer{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.5f, buffer), 2);
    EXPECT_EQ(buffer[0]->name(), "third");
    EXPECT_EQ(buffer[1]->name(), "first");
}

TEST(Overlap, BoxRespectsItsRotationAndTheLayerMask) {
    PhysicsRuntime physics;
    // Both blocks begin at x = 1.1, and the corner block also begins at z = -1.1, so a box with
    // half extents of 1.2 reaches 0.1 into each.
    Block("corner", {1.6f, 0, -1.6f}, 3);
    Block("side", {1.6f, 0, 0}, 4);
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1.2f, 0.5f, 1.2f})),
              (std::vector<std::string>{"corner", "side"}));
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1.2f, 0.5f, 1.2f}, Engine::IdentityRotation(), 1 << 4)),
              (std::vector<std::string>{"side"}));
    // A thin box turned 45 degrees about y lies along the diagonal toward (1, 0, -1): it reaches the corner
    // block, and though its bounds overlap the side block, the box itself does not.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {2.f, 0.5f, 0.1f}, Engine::Euler(0, 45, 0))),
              (std::vector<std::string>{"corner"}));
    // Turned the other way, the box points toward (1, 0, 1) and passes both blocks.
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {2.f, 0.5f, 0.1f}, Engine::Euler(0, -45, 0)).empty());
}

TEST(Queries, SeeTransformsMovedByCodeBeforeTheNextStep) {
    PhysicsRuntime physics;
    auto& block = Block("block", {0, 0, 0});
    auto& crate = MakeObject("crate", {5, 0, 0});
    AddBox(crate, {1, 1, 1});
    AddBody(crate, false);
    physics.runtime.RunFrame();
    // From here on no frame runs, so the queries below must bring the moved static block and the
    // moved body up to date themselves.
    block.transform().SetPosition({0, 0, 10});
    crate.transform().SetPosition({0, 0, -10});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "block");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, -10}, 0.6f)), (std::vector<std::string>{"crate"}));
    // Scaling reaches the shapes too.
    block.transform().SetLocalScale({1, 4, 1});
    // Scaled by 4 in y, the unit cube has a half height of 2, so its top is at y = 2.
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
}

TEST(Queries, SkipDisabledCollidersAndInactiveObjects) {
    PhysicsRuntime physics;
    auto& a = Block("a", {0, 0, 0});
    auto& b = Block("b", {0, -3, 0});
    Block("c", {0, -6, 0});
    // Two ways of leaving the queries: "a" loses only its collider, "b" its whole object. Both lie
    // above "c" on the ray, so either one still present would be hit first.
    a.GetComponent<Engine::BoxCollider>()->SetEnabled(false);
    b.SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "c");
    // Active again, "b" is back for the very next query without a frame in between, while "a"
    // stays disabled.
    b.SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "b");
}

}  // namespace

namespace {

// The axis is the capsule's direction: 0 for x, 1 for y, 2 for z.
struct CapsuleCase {
    const char* name;
    int axis;
    Vector3 probe;  // centre of a query sphere of radius 0.1
    bool touches;
};

class SphereOverCapsules : public ::testing::TestWithParam<CapsuleCase> {};

// A capsule of radius 0.5 and height 3 at the origin: its caps end 1.5 from the centre on its axis.
TEST_P(SphereOverCapsules, MeasureFromTheCoreSegment) {
    PhysicsRuntime physics;
    auto& object = MakeObject("capsule", {0, 0, 0});
    auto& capsule = object.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(0.5f);
    // The height includes both caps, so with radius 0.5 the core segment reaches 1 from the centre
    // each way.
    capsule.SetHeight(3);
    capsule.SetDirection(GetParam().axis);
    // At y = 1.55 the probe reaches down to 1.45, inside the cap's end at 1.5; at 1.65 it stops at
    // 1.55 and misses.
    EXPECT_EQ(Physics::OverlapSphere(GetParam().probe, 0.1f).size(), GetParam().touches ? 1u : 0u);
    // A box with half extents of 0.1 reaches as far along the axes as the probe sphere, so the
    // same answer is expected of it.
    EXPECT_EQ(Physics::OverlapBox(GetParam().probe, {0.1f, 0.1f, 0.1f}).size() > 0, GetParam().touches);
}

// XAlongYMisses uses the same probe as YCapReached, so only the direction of the capsule can make
// the difference. The side probes at y = 0.9 are still beside the core segment, where the surface
// is 0.5 from the axis.
INSTANTIATE_TEST_SUITE_P(Overlap, SphereOverCapsules,
                         ::testing::Values(CapsuleCase{"YCapReached", 1, {0, 1.55f, 0}, true},
                                           CapsuleCase{"YBeyondCap", 1, {0, 1.65f, 0}, false},
                                           CapsuleCase{"YSideReached", 1, {0.55f, 0.9f, 0}, true},
                                           CapsuleCase{"YBeyondSide", 1, {0.65f, 0.9f, 0}, false},
                                           CapsuleCase{"XCapReached", 0, {1.55f, 0, 0}, true},
                                           CapsuleCase{"XAlongYMisses", 0, {0, 1.55f, 0}, false},
                                           CapsuleCase{"ZCapReached", 2, {0, 0, -1.55f}, true},
                                           CapsuleCase{"ZBeyondCap", 2, {0, 0, -1.65f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Overlap, SphereFollowsRotatedAndScaledColliders) {
    PhysicsRuntime physics;
    auto& object = MakeObject("plank", {0, 0, 0});
    object.transform().SetRotation(Engine::Euler(0, 0, 90));  // its long x side stands up along y
    object.transform().SetLocalScale({2, 1, 1});
    AddBox(object, {2, 0.2f, 0.2f});  // 4 x 0.2 x 0.2 in the world once scaled
    // The plank reaches y = 2 only if both the scale and the rotation are applied: unscaled it
    // would end at 1, and unrotated it would lie along x, where the last probe must find nothing.
    EXPECT_EQ(Physics::OverlapSphere({0, 1.95f, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 2.15f, 0}, 0.1f).empty());
    EXPECT_TRUE(Physics::OverlapSphere({1.95f, 0, 0}, 0.1f).empty());
}

}  // namespace
