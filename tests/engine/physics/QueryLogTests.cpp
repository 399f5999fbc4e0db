// The query log: while set, every query appends what it was asked, whatever it found; unset, nothing is
// written.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "PhysicsTestSupport.h"

namespace {

using Engine::Physics;
using Engine::PhysicsQueryRecord;
using Kind = PhysicsQueryRecord::Kind;
using Trig = Engine::QueryTriggerInteraction;

// One query and the record it must leave. The query is held as a callable so the test can run the
// same call twice, once with the log set and once without.
struct LogCase {
    const char* name;
    std::function<void()> ask;
    PhysicsQueryRecord expected;
};

class QueryLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(QueryLog, RecordsTheQueryAsAsked) {
    PhysicsTesting::PhysicsRuntime physics;
    PhysicsTesting::MakeGround();
    std::vector<PhysicsQueryRecord> log;
    // The log is registered by address and belongs to the test, so it must be unset before the
    // vector goes out of scope.
    Physics::SetQueryLog(&log);
    GetParam().ask();
    Physics::SetQueryLog(nullptr);
    GetParam().ask();  // not recorded
    // A size of exactly one covers both calls: the first wrote one record and the second wrote
    // none. It is an ASSERT because log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    const PhysicsQueryRecord& got = log[0];
    const PhysicsQueryRecord& want = GetParam().expected;
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.vector, want.vector);
    EXPECT_EQ(got.orientation, want.orientation);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.layerMask, want.layerMask);
    EXPECT_EQ(got.triggers, want.triggers);
}

const Engine::Quaternion kTurned = Engine::Euler({0, 45, 0});

INSTANTIATE_TEST_SUITE_P(
    Physics, QueryLog,
    ::testing::Values(
        LogCase{"Raycast",
                [] {
                    // The ground is on layer 0, so mask 1 << 8 finds nothing, yet a record is
                    // still expected.
                    Engine::RaycastHit hit;
                    Physics::Raycast({1, 2, 3}, {0, -1, 0}, hit, 5, 1 << 8, Trig::Ignore);
                },
                {Kind::Ray, {1, 2, 3}, {0, -1, 0}, Engine::IdentityRotation(), 5, 1 << 8, Trig::Ignore}},
        LogCase{"RaycastWithoutHit",
                [] {
                    // The mask and trigger arguments are left out here, so the record must show
                    // their defaults, -1 and UseGlobal.
                    Physics::Raycast({0, 5, 0}, {0, 1, 0}, 2.5f);
                },
                {Kind::Ray, {0, 5, 0}, {0, 1, 0}, Engine::IdentityRotation(), 2.5f, -1, Trig::UseGlobal}},
        LogCase{"RaycastNonAlloc",
                [] {
                    std::array<Engine::RaycastHit, 4> hits;
                    Physics::RaycastNonAlloc({0, 1, 0}, {0, -1, 0}, hits, 3, 1 << 9, Trig::Collide);
                },
                {Kind::RayAll, {0, 1, 0}, {0, -1, 0}, Engine::IdentityRotation(), 3, 1 << 9, Trig::Collide}},
        LogCase{
            "OverlapSphere",
            [] {
                // A sphere has no direction, so vector stays zero and the radius goes into size.
                Physics::OverlapSphere({4, 0, 4}, 1.5f, 1 << 9);
            },
            {Kind::Sphere, {4, 0, 4}, {0, 0, 0}, Engine::IdentityRotation(), 1.5f, 1 << 9, Trig::UseGlobal}},
        LogCase{"OverlapBoxNonAlloc",
                [] {
                    // For a box the half extents go into vector and size stays 0. The turned
                    // orientation is compared exactly, which works because the call and the
                    // expected record share kTurned.
                    std::array<Engine::Collider*, 4> found{};
                    Physics::OverlapBoxNonAlloc({0, 0.5f, 0}, {1, 0.5f, 2}, found, kTurned, 1 << 8);
                },
                {Kind::Box, {0, 0.5f, 0}, {1, 0.5f, 2}, kTurned, 0, 1 << 8, Trig::UseGlobal}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
