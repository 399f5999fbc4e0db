// Transforms moved by code between queries: every query sees the latest pose of static colliders,
// triggers and bodies, whether the object itself moved or an ancestor without physics carried it.
#include <gtest/gtest.h>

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

}  // namespace
