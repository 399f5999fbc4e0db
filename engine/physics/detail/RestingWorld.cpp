#include "engine/physics/detail/RestingWorld.h"

namespace Engine::detail {

bool RestingWorld::AtRest(const btRigidBody& body) {
    return body.getActivationState() == ISLAND_SLEEPING && !gDisableDeactivation && gDeactivationTime != 0 &&
           body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero();
}

// Bullet's own pass, for the bodies not at rest. The interpolation pose of a body at rest is left as it
// was: only awake bodies' bounds and continuous collision read it, and a body wakes up before either.
void RestingWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || AtRest(*body)) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

// Bullet's own pass, for the bodies not at rest: a body at rest would stay asleep with its zero velocity.
void RestingWorld::updateActivationState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body || AtRest(*body)) continue;
        body->updateDeactivation(timeStep);
        if (body->wantsSleeping()) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

}  // namespace Engine::detail
