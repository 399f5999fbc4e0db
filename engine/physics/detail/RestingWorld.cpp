#include "engine/physics/detail/RestingWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/IndexedPairCache.h"

namespace Engine::detail {

bool RestingWorld::AtRest(const btRigidBody& body) {
    return body.getActivationState() == ISLAND_SLEEPING && !gDisableDeactivation && gDeactivationTime != 0 &&
           body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero() &&
           body.getTotalForce().isZero() && body.getTotalTorque().isZero();
}

// Bullet's pass with the same bounds updates, then its near callback for the pairs with an awake side only,
// in the order of the pair array: a pair with both sides asleep does nothing in Bullet's callback.
void RestingWorld::performDiscreteCollisionDetection() {
    auto* pairs = dynamic_cast<IndexedPairCache*>(getPairCache());
    auto* dispatcher = dynamic_cast<btCollisionDispatcher*>(m_dispatcher1);
    if (!pairs || !dispatcher || getDispatchInfo().m_deterministicOverlappingPairs) {
        _unsettledListed = false;
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        return;
    }
    _awake.clear();
    if (_unsettledListed && !m_forceUpdateAllAabbs) {
        // Listed at the start of the step, in world order; nothing since has woken or put anything to sleep.
        for (btCollisionObject* object : _unsettled)
            if (object->isActive()) {
                updateSingleAabb(object);
                _awake.push_back(object);
            }
    } else {
        _unsettled.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (object->getActivationState() != ISLAND_SLEEPING) _unsettled.push_back(object);
            if (!object->isActive() && !m_forceUpdateAllAabbs) continue;
            updateSingleAabb(object);
            if (object->isActive()) _awake.push_back(object);
        }
    }
    computeOverlappingPairs();
    _awakePairs.clear();
    for (const btCollisionObject* object : _awake)
        if (const btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
            const std::vector<int>& own = pairs->PairsOf(*proxy);
            _awakePairs.insert(_awakePairs.end(), own.begin(), own.end());
        }
    std::sort(_awakePairs.begin(), _awakePairs.end());
    _awakePairs.erase(std::unique(_awakePairs.begin(), _awakePairs.end()), _awakePairs.end());
    btBroadphasePairArray& array = pairs->getOverlappingPairArray();
    const btNearCallback nearCallback = dispatcher->getNearCallback();
    for (int index : _awakePairs) nearCallback(array[index], *dispatcher, getDispatchInfo());
    _unsettledListed = true;
}

// Bullet's island pass over the whole world when this world cannot list what it needs, or when constraints
// or predictive contacts (which also unite islands) are there.
void RestingWorld::calculateSimulationIslands() {
    auto* pairs = dynamic_cast<IndexedPairCache*>(getPairCache());
    _islandsFound = _unsettledListed && pairs && dynamic_cast<ContactDispatcher*>(m_dispatcher1) &&
                    m_constraints.size() == 0 && m_predictiveManifolds.size() == 0 &&
                    getSimulationIslandManager()->getSplitIslands();
    _unsettledListed = false;
    if (!_islandsFound) {
        _listed = false;  // Bullet's island pass may wake any body
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        return;
    }
    _islands.Build(m_collisionObjects, _unsettled, *pairs);
}

void RestingWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (!_islandsFound) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    _islands.Solve(static_cast<ContactDispatcher&>(*m_dispatcher1), *m_constraintSolver, solverInfo,
                   getDebugDrawer());
    m_constraintSolver->allSolved(solverInfo, getDebugDrawer());
}

}  // namespace Engine::detail
