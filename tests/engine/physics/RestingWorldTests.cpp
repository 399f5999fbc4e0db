// The resting world skips damping, prediction and the sleep pass for bodies asleep and still, and with the
// indexed pair cache the narrow phase of pairs with both sides asleep: stepped side by side with Bullet's own
// world and pair cache over the same scene, it must give the very same poses, velocities, sleep states and
// query answers, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/IndexedPairCache.h"
#include "engine/physics/detail/RestingWorld.h"

namespace {

// A ground, a 3 x 3 x 3 pile of damped boxes that settles and falls asleep, and a ball dropped from high
// enough to land on the pile once it sleeps.
template <typename WorldType, typename PairCacheType>
struct PileScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    PairCacheType pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    WorldType world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(20, 1, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.25f, 0.5f)};
    btSphereShape ballShape{0.6f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    PileScene() {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(groundShape, 0, btVector3(0, -1, 0));
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                for (int z = 0; z < 3; ++z)
                    Add(boxShape, 1, btVector3(1.1f * x + 0.01f * y, 0.26f + 0.55f * y, 1.1f * z),
                        btQuaternion(btVector3(0, 1, 0), 0.05f * (x + z)));
        Add(ballShape, 3, btVector3(1.2f, 120, 1.1f));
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

TEST(RestingWorldTest, StepsAPileThatSleepsWakesAndSleepsAgainExactlyAsBulletsOwnWorld) {
    PileScene<btDiscreteDynamicsWorld, btHashedOverlappingPairCache> bullet;
    PileScene<Engine::detail::RestingWorld, Engine::detail::IndexedPairCache> resting;
    constexpr btScalar kStep = 0.02f;
    int mostAsleep = 0, wakeUps = 0;
    bool pushed = false;
    for (int step = 0; step < 900; ++step) {
        // Code that gives a sleeping box a velocity without waking it: Bullet damps it all the same.
        if (!pushed && resting.Box(4).getActivationState() == ISLAND_SLEEPING) {
            for (auto* box : {&bullet.Box(4), &resting.Box(4)}) box->setLinearVelocity(btVector3(0.3f, 0, 0));
            pushed = true;
        }
        const int asleepBefore = resting.Asleep();
        bullet.world.stepSimulation(kStep, 0, kStep);
        resting.world.stepSimulation(kStep, 0, kStep);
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
    // The comparison covered a sleeping pile, its waking by the ball and its falling asleep again.
    EXPECT_TRUE(pushed);
    EXPECT_EQ(mostAsleep, 28);
    EXPECT_GE(wakeUps, 1);
    EXPECT_EQ(resting.Asleep(), 28);
}

TEST(RestingWorldTest, TakesOnlyBodiesAsleepAndStillForAtRest) {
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
}

}  // namespace
