// Transforms moved by code between queries: every query sees the latest pose of static colliders,
// triggers and bodies, whether the object itself moved or an ancestor without physics carried it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace {

using namespace PhysicsTesting;
using Engine::Physics;

std::string HitAt(const Vector3& x) {
    Engine::RaycastHit hit;
    return Physics::Raycast(x + Vector3(0, 5, 0), {0, -1, 0}, hit, 10) ? hit.collider->name() : "-";
}

TEST(MovedByCode, EachQuerySeesTheLatestPoseOfEveryKindOfCollider) {
    PhysicsRuntime physics;
    auto& carrier = MakeObject("carrier", {0, 0, 0});  // no physics of its own
    auto& wall = MakeObject("wall", {0, 0, 0}, &carrier.transform());
    AddBox(wall, {1, 1, 1});
    auto& crate = MakeObject("crate", {3, 0, 0}, &carrier.transform());
    AddBox(crate, {1, 1, 1});
    AddBody(crate, /*gravity=*/false);
    auto& zone = MakeObject("zone", {6, 0, 0});
    AddBox(zone, {1, 1, 1}, /*trigger=*/true);
    physics.runtime.RunFrames(2);
    ASSERT_EQ(HitAt({0, 0, 0}), "wall");
    ASSERT_EQ(HitAt({3, 0, 0}), "crate");

    // The carrier takes both children along; queries in between see each step of the way.
    for (float z : {10.f, 20.f, 30.f}) {
        carrier.transform().SetPosition({0, 0, z});
        EXPECT_EQ(HitAt({0, 0, z}), "wall") << z;
        EXPECT_EQ(HitAt({3, 0, z}), "crate") << z;
        EXPECT_EQ(HitAt({0, 0, z - 10}), "-") << z;
    }
    // Moved twice between two queries: only the last pose counts.
    zone.transform().SetPosition({6, 0, 40});
    EXPECT_EQ(HitAt({6, 0, 40}), "zone");
    zone.transform().SetPosition({6, 0, 50});
    zone.transform().SetPosition({6, 0, 60});
    EXPECT_EQ(HitAt({6, 0, 60}), "zone");
    EXPECT_EQ(HitAt({6, 0, 40}), "-");
    EXPECT_EQ(HitAt({6, 0, 50}), "-");
    // And the next step starts from there too.
    physics.runtime.RunFrame();
    EXPECT_EQ(HitAt({3, 0, 30}), "crate");
    EXPECT_EQ(HitAt({6, 0, 60}), "zone");
}

// A tree punched by a scale tween: its static collider grows and shrinks with its transform, and what
// the larger shape reaches enters its trigger and leaves it again.
TEST(MovedByCode, ScalingAStaticColliderOrTriggerResizesItForQueriesAndPairs) {
    PhysicsRuntime physics;
    auto& tree = MakeObject("tree", {0, 0, 0});
    AddBox(tree, {1, 1, 1});
    auto& zone = MakeObject("zone", {10, 0, 0});
    AddBox(zone, {1, 1, 1}, /*trigger=*/true);
    auto log = std::make_shared<std::vector<std::string>>();
    Listen(zone, log);
    auto& ball = MakeObject("ball", {11.2f, 0, 0});
    AddSphere(ball, 0.5f);
    AddBody(ball, /*gravity=*/false);
    physics.runtime.RunFrames(2);
    EXPECT_EQ(HitAt({1.2f, 0, 0}), "-");
    ASSERT_TRUE(log->empty());

    tree.transform().SetLocalScale({3, 1, 1});
    zone.transform().SetLocalScale({3, 1, 1});
    EXPECT_EQ(HitAt({1.2f, 0, 0}), "tree");
    physics.runtime.RunFrame();
    tree.transform().SetLocalScale({1, 1, 1});
    zone.transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitAt({1.2f, 0, 0}), "-");
    physics.runtime.RunFrame();
    EXPECT_EQ(*log, (std::vector<std::string>{"3 zone.Enter(ball)", "4 zone.Exit(ball)"}));
}

// A query only waits for what it can see: objects on other layers moved before it still reach the next
// query on their layer, and the step, at their latest pose.
TEST(MovedByCode, ObjectsOnOtherLayersThanAQuerysReachTheNextQueryAndTheStep) {
    PhysicsRuntime physics;
    auto& ground = MakeObject("ground", {0, 0, 0});
    ground.SetLayer(8);
    AddBox(ground, {1, 1, 1});
    auto& crate = MakeObject("crate", {3, 0, 0});
    crate.SetLayer(9);
    AddBox(crate, {1, 1, 1});
    AddBody(crate, /*gravity=*/false);
    auto& zone = MakeObject("zone", {6, 0, 0});
    zone.SetLayer(9);
    AddBox(zone, {1, 1, 1}, /*trigger=*/true);
    auto log = std::make_shared<std::vector<std::string>>();
    zone.AddComponent<TriggerLog>().lines = log;
    physics.runtime.RunFrames(2);

    crate.transform().SetPosition({3, 0, 10});
    zone.transform().SetPosition({3, 0, 20});
    Engine::RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, hit, 10, 1 << 8));  // sees only layer 8
    ground.transform().SetPosition({0, 0, 30});
    ASSERT_TRUE(Physics::Raycast({0, 5, 30}, {0, -1, 0}, hit, 10, 1 << 8));
    EXPECT_EQ(hit.collider->name(), "ground");
    ASSERT_TRUE(Physics::Raycast({3, 5, 10}, {0, -1, 0}, hit, 10, 1 << 9));
    EXPECT_EQ(hit.collider->name(), "crate");
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit, 10, 1 << 9));

    // Never queried on its layer: the trigger moves onto the crate, and the step sees it there.
    zone.transform().SetPosition({3, 0, 10});
    EXPECT_FALSE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, hit, 10, 1 << 8));
    physics.runtime.RunFrame();
    EXPECT_EQ(*log,
              (std::vector<std::string>{std::to_string(Engine::Time::frameCount()) + " zone.Enter(crate)"}));
}

}  // namespace
