// Bullet's dynamics world, less the work it spends on bodies at rest. Each step Bullet damps and predicts
// the motion of every dynamic body and revisits its sleep state, asleep or not: a body asleep with no
// velocity comes out of both unchanged (damping scales a zero velocity, the prediction stands it still,
// the sleep pass leaves it asleep), so this world skips it there. And Bullet's narrow phase visits every
// pair of the world to find those with an awake side; with a pair cache that lists each object's pairs,
// this world visits only the pairs of the awake objects, in the same order. With a dispatcher that lists
// each object's manifolds too, it builds and solves only the islands that can change (AwakeIslands).
// It steps to the same results.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/AwakeIslands.h"

namespace Engine::detail {

class RestingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Asleep, not moving, and Bullet's global switches let it stay asleep.
    static bool AtRest(const btRigidBody& body);

    void performDiscreteCollisionDetection() override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    std::vector<const btCollisionObject*> _awake;  // scratch of the narrow phase
    std::vector<int> _awakePairs;
    std::vector<btCollisionObject*> _unsettled;  // objects not asleep, listed by the narrow phase
    bool _unsettledListed = false;
    bool _islandsFound = false;  // this step's islands are AwakeIslands'
    AwakeIslands _islands;
};

}  // namespace Engine::detail
