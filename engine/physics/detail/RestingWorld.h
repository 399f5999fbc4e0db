// Bullet's dynamics world, less the work it spends on bodies at rest: each step Bullet damps and predicts
// the motion of every dynamic body and revisits its sleep state, asleep or not. A body asleep with no
// velocity comes out of both unchanged (damping scales a zero velocity, the prediction stands it still,
// the sleep pass leaves it asleep), so this world skips it there and steps to the same results.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace Engine::detail {

class RestingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Asleep, not moving, and Bullet's global switches let it stay asleep.
    static bool AtRest(const btRigidBody& body);

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;
};

}  // namespace Engine::detail
