// Walking on the islands through the joystick: the smoothed turn, the kept yaw without input, the turn for
// input exactly along +Z, running flags, stopping at an edge, sliding along the axis that still has ground,
// and the rivals' target-point walking.
#include <gtest/gtest.h>

#include <cmath>

#include "game/movement/EnemyMovement.h"
#include "game/support/ArchipelagoFixture.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using QuillfenTests::ArchipelagoTest;

class MovementTest : public ArchipelagoTest {};

constexpr float kSpeed = 6;     // _moveSpeed of the fixture walker
constexpr float kProbe = 0.8f;  // its _groundCheckRayLenghtMultipler
constexpr float kDiagonal = 0.70710678f;

TEST_F(MovementTest, TheFirstStepTurnsByTheCriticallyDampedAmountTheShortWay) {
    struct Case {
        const char* name;
        Vector2 input;
        float expectedYaw;  // after one physics step with smoothing time 0.1 and step 0.02
    };
    const Case cases[] = {
        {"right", {1, 0}, 5.540541f},
        {"left: down through 360", {-1, 0}, 354.459459f},
        {"straight back, a half turn", {0, -1}, 11.081081f},
        {"back-left diagonal", {-kDiagonal, -kDiagonal}, 351.689189f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh walker for each case: the turn's velocity state must start at rest.
        Rebuild();
        Hold(c.input);
        EXPECT_NEAR(Yaw(), c.expectedYaw, 1e-3f);
        EXPECT_TRUE(animator->GetBool("Run"));
        EXPECT_NEAR(animator->GetFloat("RunSpeed"), glm::length(c.input), 1e-4f);
        Release();
    }
}

TEST_F(MovementTest, FromYaw350TowardYaw10ItTurnsUpAcross360) {
    const float toRadians = 3.14159265f / 180;
    Hold({std::sin(-10 * toRadians), std::cos(-10 * toRadians)});
    Steps(60);
    ASSERT_NEAR(Yaw(), 350.f, 1e-3f);
    MoveTo({std::sin(10 * toRadians), std::cos(10 * toRadians)});
    // The turn's velocity state has settled, so this step starts from rest: 350 + 20 * 0.0615616.
    EXPECT_NEAR(Yaw(), 351.231231f, 2e-3f);
    Steps(60);
    EXPECT_NEAR(Yaw(), 10.f, 1e-3f);
}

TEST_F(MovementTest, WalkingRightSettlesOnTheTargetYawWithoutOvershootAndMovesAtFullSpeed) {
    Hold({1, 0});
    float previous = Yaw();
    for (int step = 1; step < 20; ++step) {
        Steps(1);
        EXPECT_GE(Yaw(), previous) << "step " << step;
        EXPECT_LE(Yaw(), 90.f) << "step " << step;
        previous = Yaw();
    }
    // Twenty steps of critically damped smoothing with smoothing time 0.1 cover all but 0.27 degrees.
    EXPECT_NEAR(Yaw(), 89.728331f, 2e-3f);
    // The velocity follows the joystick, not the facing: 20 steps of 6 units per second along +X.
    EXPECT_NEAR(WalkerPosition().x, 20 * kStep * kSpeed, 1e-3f);
    EXPECT_NEAR(WalkerPosition().z, 1.f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, kSpeed, 1e-4f);
    EXPECT_FLOAT_EQ(body->velocity().y, 0.f);
}

TEST_F(MovementTest, AtRestTheWalkerKeepsItsFacingStandsStillAndDoesNotRun) {
    PlaceWalker({-3, 1, 1});
    Hold({1, 0});
    Steps(10);
    Release();
    const float yawAtRelease = Yaw();
    const Vector3 positionAtRelease = WalkerPosition();
    Steps(20);
    EXPECT_FLOAT_EQ(Yaw(), yawAtRelease);
    EXPECT_FALSE(animator->GetBool("Run"));
    EXPECT_EQ(body->velocity(), Engine::Vectors::zero);
    EXPECT_NEAR(glm::length(WalkerPosition() - positionAtRelease), 0.f, 1e-5f);
}

TEST_F(MovementTest, InputExactlyAlongPlusZTurnsTheWalkerAndItStopsAtTheIslandEdgeAhead) {
    PlaceWalker({0, 1, -2});
    Hold({1, 0});
    Steps(30);
    ASSERT_NEAR(Yaw(), 90.f, 0.1f);

    MoveTo({0, 1});  // straight up: Horizontal is exactly 0, so the target yaw is exactly 0
    Steps(30);
    const float yaw = Yaw() > 180 ? Yaw() - 360 : Yaw();
    EXPECT_NEAR(yaw, 0.f, 0.1f) << "facing +Z, where it walks";
    EXPECT_TRUE(animator->GetBool("Run"));

    // The probe looks ahead along +Z, so the walker stops at the island's edge at z = 4 instead of
    // walking on over the water.
    Steps(100);
    EXPECT_LE(WalkerPosition().z, 4 - kProbe + kStep * kSpeed + 1e-3f);
    EXPECT_GT(WalkerPosition().z, 4 - kProbe - 0.2f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
}

TEST_F(MovementTest, ATinyDeflectionCountsAsRunning) {
    Hold({0.001f, 0});
    EXPECT_TRUE(animator->GetBool("Run"));
    EXPECT_NEAR(animator->GetFloat("RunSpeed"), 0.001f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 0.001f * kSpeed, 1e-5f);
}

TEST_F(MovementTest, WalkingStraightOutStopsAtTheIslandEdge) {
    Hold({1, 0});
    Steps(100);
    const float stopX = WalkerPosition().x;
    // It stops in the first step whose probe ahead lies beyond the ground's end at x = 4.
    EXPECT_GT(stopX, 4 - kProbe);
    EXPECT_LE(stopX, 4 - kProbe + kStep * kSpeed + 1e-3f);
    Steps(50);
    EXPECT_NEAR(WalkerPosition().x, stopX, 1e-3f);
    EXPECT_NEAR(WalkerPosition().z, 1.f, 1e-3f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-3f);
}

TEST_F(MovementTest, FacingDiagonallyOutwardItSlidesAlongTheAxisWithGroundThenStopsAtTheCorner) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 slideVelocity;  // 2 * forward component * probe length * speed, along the axis with ground
    };
    const float slide = 2 * kDiagonal * kProbe * kSpeed;
    const Case cases[] = {
        {"at the +Z edge, sliding along X", {-3.5f, 1, 0}, {slide, 0, 0}},
        {"at the +X edge, sliding along Z", {0, 1, -3.5f}, {0, 0, slide}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        PlaceWalker(c.start);
        Hold({kDiagonal, kDiagonal});
        // Walk diagonally until the probe ahead leaves the island, then a while along the edge.
        ASSERT_TRUE(
            runtime.RunUntil([&] { return std::abs(body->velocity().x - body->velocity().z) > 1; }, 3.0));
        Steps(3);
        EXPECT_NEAR(Yaw(), 45.f, 0.1f);
        EXPECT_NEAR(body->velocity().x, c.slideVelocity.x, 1e-3f);
        EXPECT_NEAR(body->velocity().z, c.slideVelocity.z, 1e-3f);
        EXPECT_FLOAT_EQ(body->velocity().y, 0.f);
        EXPECT_GT(slide, kDiagonal * kSpeed) << "the slide speed follows the probe length, not the input";
        EXPECT_NEAR(animator->GetFloat("RunSpeed"), 1.f, 1e-4f);

        // At the corner neither axis has ground ahead: it stops and stops running, joystick held.
        Steps(100);
        const Vector3 corner = WalkerPosition();
        EXPECT_GT(corner.x, 4 - kProbe * kDiagonal - 0.2f);
        EXPECT_GT(corner.z, 4 - kProbe * kDiagonal - 0.2f);
        EXPECT_LT(corner.x, 4.f);
        EXPECT_LT(corner.z, 4.f);
        EXPECT_FALSE(animator->GetBool("Run"));
        EXPECT_EQ(body->velocity(), Engine::Vectors::zero);
        EXPECT_TRUE(joystick->isHeld());
        Steps(20);
        EXPECT_NEAR(glm::length(WalkerPosition() - corner), 0.f, 1e-5f);
        Release();
    }
}

// Rivals walk toward the point their AI writes.
class EnemyMovementTest : public ArchipelagoTest {
protected:
    Quillfen::Game::EnemyMovement& SpawnRival(const Vector3& position) {
        auto& rival = Engine::Instantiate(Load("Fixtures/Rival"), position, Engine::IdentityRotation());
        return *rival.GetComponent<Quillfen::Game::EnemyMovement>();
    }
};

TEST_F(EnemyMovementTest, ARivalWalksToItsTargetAndStandsWhenItIsWithinReachHorizontally) {
    struct Case {
        const char* name;
        Vector3 target;  // relative to the rival
        bool walks;
    };
    const Case cases[] = {
        {"0.05 units away", {0.05f, 0, 0}, false},
        {"straight above", {0, 2, 0}, false},
        {"straight below", {0, -0.5f, 0}, false},
        {"its own position", {0, 0, 0}, false},
        {"2 units ahead, a little higher", {0, 0.5f, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 start{-2, 1, -2};
        auto& rival = SpawnRival(start);
        auto* rivalBody = rival.GetComponent<Engine::Rigidbody>();
        auto* rivalAnimator = rival.GetComponent<Engine::Animator>();
        rival.currentMoveTarget = start + c.target;
        Steps(1);
        EXPECT_FLOAT_EQ(rival.currentMoveTarget.y, start.y) << "the target takes the rival's height";
        if (c.walks) {
            EXPECT_NEAR(rivalBody->velocity().z, kSpeed, 1e-4f);
            EXPECT_NEAR(rivalBody->velocity().x, 0.f, 1e-4f);
            EXPECT_TRUE(rivalAnimator->GetBool("Run"));
            // It stops on its own once it has arrived.
            Steps(30);
            EXPECT_LT(glm::length(rival.transform().position() - rival.currentMoveTarget), 0.09f + 1e-4f);
            EXPECT_EQ(rivalBody->velocity(), Engine::Vectors::zero);
        } else {
            EXPECT_EQ(rivalBody->velocity(), Engine::Vectors::zero);
            EXPECT_FALSE(rivalAnimator->GetBool("Run"));
        }
        Engine::DestroyImmediate(rival.gameObject());
    }
}

}  // namespace
