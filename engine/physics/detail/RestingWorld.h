// Bullet's dynamics world, less the work it spends on bodies at rest. Each step Bullet goes over every body
// several times (kinematic states, gravity, damping and prediction, integration, the sleep pass, motion
// states, forces), asleep or not: a body asleep with no velocity and no force comes out of all of them
// unchanged, so this world keeps a list of the bodies that may not be at rest and goes over those only.
// Bullet's narrow phase visits every pair of the world to find those with an awake side; with a pair cache
// that lists each object's pairs, this world visits only the pairs of the awake objects, in the same order.
// With a dispatcher that lists each object's manifolds too, it builds and solves only the islands that can
// change (AwakeIslands). It steps to the same results.
#pragma once

#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/AwakeIslands.h"

namespace Engine::detail {

class RestingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Asleep, not moving, no force on it, and Bullet's global switches let it stay asleep.
    static bool AtRest(const btRigidBody& body);

    // Code that gives a sleeping body a velocity or a force without waking it reports it here: a body at
    // rest is otherwise not visited until something wakes it.
    void Disturbed(btRigidBody& body);

    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void performDiscreteCollisionDetection() override;
    void synchronizeMotionStates() override;
    void applyGravity() override;
    void clearForces() override;

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void integrateTransforms(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    void Ranked(btRigidBody* body);
    void ListStepBodies();
    void AddIslandBodies();
    void CarryUnsettled(bool everyBody);

    // This step goes over the listed bodies only: a single step, with nothing that Bullet's own passes
    // would let see the bodies at rest.
    bool _listed = false;
    std::unordered_map<const btRigidBody*, int> _ranks;  // each body's place in m_nonStaticRigidBodies
    std::vector<btRigidBody*> _carried;  // bodies of the last step not at rest, and those reported
    std::vector<btRigidBody*> _bodies;   // this step's bodies, in m_nonStaticRigidBodies order
    std::vector<std::pair<int, btRigidBody*>> _byRank;  // scratch

    std::vector<const btCollisionObject*> _awake;  // scratch of the narrow phase
    std::vector<int> _awakePairs;
    std::vector<btCollisionObject*> _unsettled;  // objects not asleep at the start of the step
    bool _unsettledListed = false;
    bool _islandsFound = false;  // this step's islands are AwakeIslands'
    AwakeIslands _islands;
};

}  // namespace Engine::detail
