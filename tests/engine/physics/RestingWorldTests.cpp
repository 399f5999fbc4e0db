// The resting world skips damping, prediction and the sleep pass for bodies asleep and still, with the
// indexed pair cache the narrow phase of pairs with both sides asleep, and with the contact dispatcher the
// islands that all sleep: stepped side by side with Bullet's own world, pair cache and dispatcher over the
// same scene, it must give the very same poses, velocities, sleep states and query answers, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/IndexedPairCache.h"
#include "engine/physics/detail/RestingWorld.h"

namespace {

// A ground, a 3 x 3 x 3 pile of damped boxes that settles and falls asleep, a ball dropped from high
// enough to land on the pile once it sleeps, and a row of three-box stacks apart from each other (islands
// of their own) that a kinematic paddle sweeps through once they sleep.
template <typename WorldType, typename PairCacheType, typename DispatcherType>
struct PileScene {
    static constexpr int kStacks = 4;
    btDefaultCollisionConfiguration configuration;
    DispatcherType dispatcher{&configuration};
    PairCacheType pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    WorldType world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(20, 1, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.25f, 0.5f)};
    btSphereShape ballShape{0.6f};
    btBoxShape paddleShape{btVector3(0.3f, 0.2f, 0.3f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* paddle = nullptr;

    explicit PileScene(int solverBatch) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_minimumSolverBatchSize = solverBatch;
        Add(groundShape, 0, btVector3(0, -1, 0));
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                for (int z = 0; z < 3; ++z)
                    Add(boxShape, 1, btVector3(1.1f * x + 0.01f * y, 0.26f + 0.55f * y, 1.1f * z),
                        btQuaternion(btVector3(0, 1, 0), 0.05f * (x + z)));
        Add(ballShape, 3, btVector3(1.2f, 120, 1.1f));
        for (int s = 0; s < kStacks; ++s)
            for (int y = 0; y < 3; ++y)
                Add(boxShape, 1, btVector3(8.f + 3.f * s + 0.02f * y, 0.26f + 0.55f * y, -6));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &paddleShape);
        info.m_startWorldTransform = PaddlePose(0);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        paddle = bodies.back().get();
        paddle->setCollisionFlags(paddle->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        paddle->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(paddle);
    }
    // The paddle waits beside the first stack's bottom box, then sweeps along the row through the stacks.
    static btTransform PaddlePose(int sweepStep) {
        return btTransform(btQuaternion::getIdentity(),
                           btVector3(6.5f + 0.05f * static_cast<float>(sweepStep), 0.26f, -6));
    }
    ~PileScene() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }

    void Add(btCollisionShape& shape, btScalar mass, const btVector3& at,
             const btQuaternion& rotation = btQuaternion::getIdentity()) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(rotation, at);
        info.m_linearDamping = 0.2f;
        info.m_angularDamping = 0.3f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    btRigidBody& Box(int n) { return *bodies[1 + static_cast<size_t>(n)]; }
    int Asleep() const {
        int asleep = 0;
        for (const auto& body : bodies)
            asleep += body->getInvMass() > 0 && body->getActivationState() == ISLAND_SLEEPING;
        return asleep;
    }
    // The first hit fraction of a ray straight down over each box's start, -1 for none.
    std::vector<btScalar> RayAnswers() {
        std::vector<btScalar> answers;
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 3; ++z) {
                const btVector3 from(1.1f * x + 0.2f, 5, 1.1f * z - 0.1f), to(from.x(), -5, from.z());
                btCollisionWorld::ClosestRayResultCallback ray(from, to);
                world.rayTest(from, to, ray);
                answers.push_back(ray.hasHit() ? ray.m_closestHitFraction : -1);
            }
        return answers;
    }
};

bool SameBits(const btTransform& a, const btTransform& b) {
    return std::memcmp(&a.getOrigin(), &b.getOrigin(), sizeof(btVector3)) == 0 &&
           std::memcmp(&a.getBasis(), &b.getBasis(), sizeof(btMatrix3x3)) == 0;
}
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, sizeof(btVector3)) == 0;
}

// Bullet's world batches islands for its solver up to a minimum batch size (128 by default); one island at
// a time and small batches must come out the same as well.
class RestingWorldBatchTest : public testing::TestWithParam<int> {};

TEST_P(RestingWorldBatchTest, StepsPilesThatSleepWakeAndSleepAgainExactlyAsBulletsOwnWorld) {
    using Engine::detail::ContactDispatcher;
    PileScene<btDiscreteDynamicsWorld, btHashedOverlappingPairCache, btCollisionDispatcher> bullet(
        GetParam());
    PileScene<Engine::detail::RestingWorld, Engine::detail::IndexedPairCache, ContactDispatcher> resting(
        GetParam());
    constexpr btScalar kStep = 0.02f;
    constexpr int kDynamic = 28 + 3 * decltype(bullet)::kStacks;
    int mostAsleep = 0, wakeUps = 0, sweepStep = 0;
    bool pushed = false, stacksWokenApart = false;
    for (int step = 0; step < 1500; ++step) {
        // Code that gives a sleeping box a velocity without waking it: Bullet damps it all the same.
        if (!pushed && resting.Box(4).getActivationState() == ISLAND_SLEEPING) {
            for (auto* box : {&bullet.Box(4), &resting.Box(4)}) box->setLinearVelocity(btVector3(0.3f, 0, 0));
            resting.world.Disturbed(resting.Box(4));
            pushed = true;
        }
        // Once everything sleeps, the paddle sweeps: its contacts wake each stack's bottom box first.
        if (sweepStep > 0 || resting.Asleep() == kDynamic) ++sweepStep;
        bullet.paddle->setWorldTransform(bullet.PaddlePose(sweepStep));
        resting.paddle->setWorldTransform(resting.PaddlePose(sweepStep));
        const int asleepBefore = resting.Asleep();
        bullet.world.stepSimulation(kStep, 0, kStep);
        resting.world.stepSimulation(kStep, 0, kStep);
        // A bottom box woken by the paddle while the boxes above it still sleep.
        const btRigidBody& bottom = resting.Box(28);
        const btRigidBody& above = resting.Box(29);
        stacksWokenApart |=
            bottom.getActivationState() != ISLAND_SLEEPING && above.getActivationState() == ISLAND_SLEEPING;
        mostAsleep = std::max(mostAsleep, resting.Asleep());
        wakeUps += resting.Asleep() < asleepBefore;
        for (size_t i = 0; i < bullet.bodies.size(); ++i) {
            const btRigidBody& a = *bullet.bodies[i];
            const btRigidBody& b = *resting.bodies[i];
            ASSERT_TRUE(SameBits(a.getWorldTransform(), b.getWorldTransform()))
                << "body " << i << " step " << step;
            ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity()))
                << "body " << i << " step " << step;
            ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity()))
                << "body " << i << " step " << step;
            ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "body " << i << " step " << step;
        }
        if (step % 10 == 0) {
            ASSERT_EQ(bullet.RayAnswers(), resting.RayAnswers()) << "step " << step;
        }
    }
    // The comparison covered a sleeping pile, its waking by the ball and its falling asleep again, and the
    // paddle's sweep through the sleeping stacks.
    EXPECT_TRUE(pushed);
    EXPECT_EQ(mostAsleep, kDynamic);
    EXPECT_GE(wakeUps, 2);
    EXPECT_GT(sweepStep, 100);
    EXPECT_TRUE(stacksWokenApart);
}

INSTANTIATE_TEST_SUITE_P(SolverBatches, RestingWorldBatchTest, testing::Values(128, 4, 1));

TEST(RestingWorldTest, TakesOnlyBodiesAsleepStillAndWithoutForceForAtRest) {
    btBoxShape shape(btVector3(1, 1, 1));
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &shape, btVector3(1, 1, 1)));
    using Engine::detail::RestingWorld;
    body.forceActivationState(ACTIVE_TAG);
    EXPECT_FALSE(RestingWorld::AtRest(body));
    body.forceActivationState(ISLAND_SLEEPING);
    EXPECT_TRUE(RestingWorld::AtRest(body));
    body.setAngularVelocity(btVector3(0, 1e-6f, 0));
    EXPECT_FALSE(RestingWorld::AtRest(body));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(1e-6f, 0, 0));
    EXPECT_FALSE(RestingWorld::AtRest(body));
    body.setLinearVelocity(btVector3(0, 0, 0));
    // A force waits for the next step; Bullet clears it at the end of each.
    body.applyCentralForce(btVector3(0, 1e-6f, 0));
    EXPECT_FALSE(RestingWorld::AtRest(body));
    body.clearForces();
    body.applyTorque(btVector3(1e-6f, 0, 0));
    EXPECT_FALSE(RestingWorld::AtRest(body));
    body.clearForces();
    EXPECT_TRUE(RestingWorld::AtRest(body));
}

}  // namespace
