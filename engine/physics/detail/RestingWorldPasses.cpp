// The resting world's passes over bodies: Bullet's own, each going over the step's listed bodies in the
// order of Bullet's list of bodies instead of over every body. A body is listed when it is not asleep at
// the start of the step, when the last step left it with a velocity or force (or a hit fraction to reset),
// when code reported it, and, from the integration on, when the island pass woke it.
#include <algorithm>

#include "engine/physics/detail/RestingWorld.h"

namespace Engine::detail {

int RestingWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    // One step of the given length, with nothing that reads or changes bodies between Bullet's passes.
    _listed = maxSubSteps == 0 && !btFuzzyZero(timeStep) && !m_internalPreTickCallback &&
              !m_internalTickCallback && !m_synchronizeAllMotionStates &&
              !m_applySpeculativeContactRestitution && !getDebugDrawer() && m_actions.size() == 0;
    _islandsFound = false;
    const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    if (!_listed) CarryUnsettled(true);
    _listed = false;
    _islandsFound = false;
    _unsettledListed = false;
    return steps;
}

void RestingWorld::Disturbed(btRigidBody& body) {
    _carried.push_back(&body);
}

void RestingWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    Ranked(body);
}

void RestingWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Ranked(body);
}

void RestingWorld::Ranked(btRigidBody* body) {
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (last >= 0 && m_nonStaticRigidBodies[last] == body && !_ranks.contains(body)) _ranks[body] = last;
    _carried.push_back(body);
}

// Bullet takes the body out of its list by moving the last one into its place.
void RestingWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    std::erase(_carried, body);
    std::erase(_bodies, body);
    auto found = _ranks.find(body);
    if (found == _ranks.end()) return;
    const int place = found->second;
    _ranks.erase(found);
    if (place < m_nonStaticRigidBodies.size()) _ranks[m_nonStaticRigidBodies[place]] = place;
}

// The first pass of a step: Bullet's pass over every object for the kinematic states, here also the one
// look at every object's sleep state that the step makes.
void RestingWorld::saveKinematicState(btScalar timeStep) {
    if (!_listed) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    _unsettled.clear();
    _byRank.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (object->getActivationState() == ISLAND_SLEEPING) continue;
        _unsettled.push_back(object);
        btRigidBody* body = btRigidBody::upcast(object);
        if (!body) continue;
        if (body->isKinematicObject()) body->saveKinematicState(timeStep);
        if (auto rank = _ranks.find(body); rank != _ranks.end()) _byRank.emplace_back(rank->second, body);
    }
    for (btRigidBody* body : _carried)
        if (auto rank = _ranks.find(body); rank != _ranks.end()) _byRank.emplace_back(rank->second, body);
    _carried.clear();
    ListStepBodies();
    _unsettledListed = true;
}

void RestingWorld::ListStepBodies() {
    std::sort(_byRank.begin(), _byRank.end());
    _byRank.erase(std::unique(_byRank.begin(), _byRank.end()), _byRank.end());
    _bodies.clear();
    for (const auto& [rank, body] : _byRank) _bodies.push_back(body);
}

// The bodies the island pass woke join the list for the rest of the step.
void RestingWorld::AddIslandBodies() {
    _byRank.clear();
    for (btRigidBody* body : _bodies) _byRank.emplace_back(_ranks.at(body), body);
    _islands.ForEachObject([&](btCollisionObject* object) {
        auto* body = btRigidBody::upcast(object);
        if (!body) return;
        if (auto rank = _ranks.find(body); rank != _ranks.end()) _byRank.emplace_back(rank->second, body);
    });
    ListStepBodies();
}

// Lists the bodies the next step must visit although they may sleep: one with a velocity or force left, or
// a hit fraction that Bullet resets at the start of each step.
void RestingWorld::CarryUnsettled(bool everyBody) {
    const auto carry = [&](btRigidBody* body) {
        if (!AtRest(*body) || body->getHitFraction() != 1) _carried.push_back(body);
    };
    if (!everyBody) {
        for (btRigidBody* body : _bodies) carry(body);
        return;
    }
    _carried.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) carry(m_nonStaticRigidBodies[i]);
}

void RestingWorld::applyGravity() {
    if (!_listed) {
        btDiscreteDynamicsWorld::applyGravity();
        return;
    }
    for (btRigidBody* body : _bodies)
        if (body->isActive()) body->applyGravity();
}

// The interpolation pose of a body at rest is left as it was: only awake bodies' bounds and continuous
// collision read it, and a body wakes up before either.
void RestingWorld::predictUnconstraintMotion(btScalar timeStep) {
    const auto predict = [&](btRigidBody* body) {
        if (body->isStaticOrKinematicObject() || AtRest(*body)) return;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    };
    if (_listed)
        for (btRigidBody* body : _bodies) predict(body);
    else
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) predict(m_nonStaticRigidBodies[i]);
}

void RestingWorld::createPredictiveContacts(btScalar timeStep) {
    if (!_listed) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    releasePredictiveContacts();
    if (!_bodies.empty())
        createPredictiveContactsInternal(_bodies.data(), static_cast<int>(_bodies.size()), timeStep);
}

void RestingWorld::integrateTransforms(btScalar timeStep) {
    if (!_listed) {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    AddIslandBodies();
    if (!_bodies.empty())
        integrateTransformsInternal(_bodies.data(), static_cast<int>(_bodies.size()), timeStep);
}

// Bullet's own pass, for the bodies not at rest: a body at rest would stay asleep with its zero velocity.
void RestingWorld::updateActivationState(btScalar timeStep) {
    const auto update = [&](btRigidBody* body) {
        if (!body || AtRest(*body)) return;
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
    };
    if (_listed)
        for (btRigidBody* body : _bodies) update(body);
    else
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) update(m_nonStaticRigidBodies[i]);
}

void RestingWorld::synchronizeMotionStates() {
    if (!_listed) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    for (btRigidBody* body : _bodies)
        if (body->isActive()) synchronizeSingleMotionState(body);
}

// The last pass of a step; what it leaves moving is carried to the next.
void RestingWorld::clearForces() {
    if (!_listed) {
        btDiscreteDynamicsWorld::clearForces();
        return;
    }
    for (btRigidBody* body : _bodies) body->clearForces();
    CarryUnsettled(false);
}

}  // namespace Engine::detail
