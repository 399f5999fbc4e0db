/*
 * Groups the objects that are not asleep, and whatever they reach through overlapping pairs, into
 * islands, then puts quiet islands to sleep and hands the others to the solver with their contact
 * manifolds. Build has to run before Solve: it collects members outward from the unsettled
 * objects, unites them by union-find and writes their island tags. Solve settles the sleep states
 * of those sorted members, lists the manifolds by island and walks both lists side by side. Solve
 * still uses the object pointers and tags left by Build, so the objects must stay alive in
 * between.
 */
#include "engine/physics/detail/AwakeIslands.h"

#include <algorithm>

#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/IndexedPairCache.h"

namespace Engine::detail {

namespace {

// The object must be one of the pair's two sides; for any other object this returns the first
// side.
btCollisionObject* OtherSide(const btBroadphasePair& pair, const btCollisionObject* object) {
    auto* first = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    return first == object ? static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject) : first;
}

// Bullet's island of a manifold: the first side's, unless that side belongs to none.
int IslandOf(const btPersistentManifold* manifold) {
    const int first = manifold->getBody0()->getIslandTag();
    return first >= 0 ? first : manifold->getBody1()->getIslandTag();
}

// Compares islands only, so manifolds of one island count as equal and their order is left to the
// sort.
struct ByIsland {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

}  // namespace

// Bullet numbers the island objects densely in world order and names an island by its root's number; the
// root's world index orders the islands the same way, and only the order is ever compared.
void AwakeIslands::Build(const btCollisionObjectArray& objects,
                         const std::vector<btCollisionObject*>& unsettled, const IndexedPairCache& pairs) {
    // A new step number makes every stamp of earlier builds stale at once, so the stamps need no
    // clearing. It is at least 1 here, so a fresh stamp with step 0 never passes for a reached
    // object.
    ++_step;
    if (_stamps.size() < static_cast<size_t>(objects.size()))
        _stamps.resize(static_cast<size_t>(objects.size()));
    _members.clear();
    _pairs.clear();
    _movers.clear();
    const btBroadphasePairArray& array = pairs.getOverlappingPairArray();
    for (btCollisionObject* object : unsettled) {
        if (!object->isStaticOrKinematicObject()) {
            Reach(object);
            continue;
        }
        // Not in any island, but what it touches may wake up: those islands are found too.
        _movers.push_back(object);
        // With the tag at -1, IslandOf takes the island from the other side of a manifold.
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setHitFraction(1);
        if (const btBroadphaseProxy* proxy = object->getBroadphaseHandle())
            for (int index : pairs.PairsOf(*proxy)) Reach(OtherSide(array[index], object));
    }
    // The list grows while it is walked, as Reach appends new members, so the loop ends only when
    // nothing more can be reached. It goes by index because an append may reallocate the vector.
    for (size_t i = 0; i < _members.size(); ++i) {
        btCollisionObject* object = _members[i].object;
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        // A member that does not merge stays in the list as an island of its own, unless it is
        // skipped here only for lacking a proxy.
        if (!proxy || !object->mergesSimulationIslands()) continue;
        for (int index : pairs.PairsOf(*proxy)) {
            btCollisionObject* other = OtherSide(array[index], object);
            if (!other || !other->mergesSimulationIslands()) continue;
            Reach(other);
            _pairs.push_back(index);
        }
    }
    // Bullet's unions in the order of the pair array; those of other islands touch none of these objects.
    std::sort(_pairs.begin(), _pairs.end());
    // Both sides of a uniting pair are members and each one records it, so every index stands here
    // twice.
    _pairs.erase(std::unique(_pairs.begin(), _pairs.end()), _pairs.end());
    _parents.resize(_members.size());
    for (size_t i = 0; i < _parents.size(); ++i) _parents[i] = static_cast<int>(i);
    for (int index : _pairs) {
        const btBroadphasePair& pair = array[index];
        const auto* first = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* second = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Both sides were reached in this build, so their stamps hold valid places in the member
        // list.
        const int a = Find(_stamps[static_cast<size_t>(first->getWorldArrayIndex())].local);
        const int b = Find(_stamps[static_cast<size_t>(second->getWorldArrayIndex())].local);
        // The first side's root goes under the second's, so the order of pairs decides the root.
        // With pairs (0,1) and (1,2), 0 goes under 1, then 1 under 2, and all three take the world
        // index of member 2 as their island.
        if (a != b) _parents[static_cast<size_t>(a)] = b;
    }
    for (size_t i = 0; i < _members.size(); ++i) {
        Member& member = _members[i];
        member.island = _members[static_cast<size_t>(Find(static_cast<int>(i)))].object->getWorldArrayIndex();
        member.object->setIslandTag(member.island);
        member.object->setCompanionId(-1);
        member.object->setHitFraction(1);
    }
    // This has to come after all calls to Find: the parents and the stamps' places refer to the
    // order before sorting.
    std::sort(_members.begin(), _members.end(), [](const Member& a, const Member& b) {
        return a.island != b.island ? a.island < b.island
                                    : a.object->getWorldArrayIndex() < b.object->getWorldArrayIndex();
    });
}

// Adds an object to the members once per build and returns its place there, or -1 for a null,
// static or kinematic one. The object's world index must lie within the array that Build sized the
// stamps for.
int AwakeIslands::Reach(btCollisionObject* object) {
    if (!object || object->isStaticOrKinematicObject()) return -1;
    Stamp& stamp = _stamps[static_cast<size_t>(object->getWorldArrayIndex())];
    if (stamp.step != _step) {
        stamp.step = _step;
        stamp.local = static_cast<int>(_members.size());
        _members.push_back({object, 0});
    }
    return stamp.local;
}

int AwakeIslands::Find(int local) {
    while (_parents[static_cast<size_t>(local)] != local) {
        const int parent = _parents[static_cast<size_t>(local)];
        // Halves the path on the way up: with 0→1→2→3, 0 is hung under 2 and the walk goes on from
        // 2 to the root 3.
        _parents[static_cast<size_t>(local)] = _parents[static_cast<size_t>(parent)];
        local = _parents[static_cast<size_t>(parent)];
    }
    return local;
}

void AwakeIslands::Solve(ContactDispatcher& dispatcher, btConstraintSolver& solver,
                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    _solver = &solver;
    _info = &info;
    _debugDrawer = debugDrawer;
    _dispatcher = &dispatcher;
    // Sleep states must be settled before manifolds are listed, because listing skips those with
    // both sides asleep.
    SleepPass();
    ListManifolds(dispatcher);
    // quickSort is not stable, so the order within an island depends on the order in which
    // ListManifolds filled the array.
    _manifolds.quickSort(ByIsland{});
    const int numManifolds = _manifolds.size();
    int start = 0;
    for (auto begin = _members.begin(); begin != _members.end();) {
        const int island = begin->island;
        auto end = std::find_if(begin, _members.end(), [&](const Member& m) { return m.island != island; });
        bool sleeping = true;
        _islandBodies.clear();
        for (auto it = begin; it != end; ++it) {
            _islandBodies.push_back(it->object);
            if (it->object->isActive()) sleeping = false;
        }
        int count = 0;
        // Both lists ascend by island, so one pass matches them. With member islands 3, 5, 7 and
        // manifold islands 3, 3, 7 the counts are 2, 0, 1. A manifold whose island has no members
        // would stop start from advancing.
        if (start < numManifolds && IslandOf(_manifolds[start]) == island) {
            count = 1;
            while (start + count < numManifolds && IslandOf(_manifolds[start + count]) == island) ++count;
        }
        // The activity was read after ListManifolds, so an island woken by a kinematic contact is
        // solved in this same step. A skipped island still moves start past its manifolds.
        if (!sleeping)
            SolveIsland(_islandBodies.data(), static_cast<int>(_islandBodies.size()),
                        count ? &_manifolds[start] : nullptr, count);
        start += count;
        begin = end;
    }
    // Solves what is left below the batch limit; with nothing gathered the solver is still called,
    // with null arrays and zero counts.
    SolveBatch();
}

// An island with an object awake wakes all of its sleeping ones; one with none awake falls asleep whole.
void AwakeIslands::SleepPass() {
    for (auto begin = _members.begin(); begin != _members.end();) {
        const int island = begin->island;
        auto end = std::find_if(begin, _members.end(), [&](const Member& m) { return m.island != island; });
        // Objects in WANTS_DEACTIVATION do not keep an island awake; they fall asleep with it once
        // no member is active or barred from deactivation.
        const bool allSleeping = std::none_of(begin, end, [](const Member& m) {
            const int state = m.object->getActivationState();
            return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
        });
        for (auto it = begin; it != end; ++it) {
            if (allSleeping) {
                it->object->setActivationState(ISLAND_SLEEPING);
            } else if (it->object->getActivationState() == ISLAND_SLEEPING) {
                // Not ACTIVE_TAG: the object takes part in this step, but will not by itself keep
                // the island awake in the next sleep pass.
                it->object->setActivationState(WANTS_DEACTIVATION);
                it->object->setDeactivationTime(0);
            }
        }
        begin = end;
    }
}

// Every manifold with a side not asleep is one of these objects', taken in Bullet's manifold order, as a
// kinematic contact wakes a body while the list is being made.
void AwakeIslands::ListManifolds(ContactDispatcher& dispatcher) {
    _candidates.clear();
    for (const Member& member : _members)
        for (btPersistentManifold* manifold : dispatcher.ManifoldsOf(*member.object))
            _candidates.emplace_back(manifold->m_index1a, manifold);
    // Between two static or kinematic objects a manifold neither wakes anything nor gets a response.
    for (const btCollisionObject* mover : _movers)
        for (btPersistentManifold* manifold : dispatcher.ManifoldsOf(*mover))
            if (!manifold->getBody0()->isStaticOrKinematicObject() ||
                !manifold->getBody1()->isStaticOrKinematicObject())
                _candidates.emplace_back(manifold->m_index1a, manifold);
    std::sort(_candidates.begin(), _candidates.end());
    // A manifold between two members was added from both sides; sorting by place makes the copies
    // neighbours.
    _candidates.erase(std::unique(_candidates.begin(), _candidates.end()), _candidates.end());
    // resize(0) keeps the array's storage for the next step, where Bullet's clear() would free it.
    _manifolds.resize(0);
    for (const auto& [place, manifold] : _candidates) {
        auto* first = const_cast<btCollisionObject*>(manifold->getBody0());
        auto* second = const_cast<btCollisionObject*>(manifold->getBody1());
        if (first->getActivationState() == ISLAND_SLEEPING && second->getActivationState() == ISLAND_SLEEPING)
            continue;
        // Waking comes before the response check, so a manifold that is then left out of the list
        // can still wake a body. It also affects the sleep check of the manifolds that follow.
        if (first->isKinematicObject() && first->getActivationState() != ISLAND_SLEEPING &&
            first->hasContactResponse())
            second->activate();
        if (second->isKinematicObject() && second->getActivationState() != ISLAND_SLEEPING &&
            second->hasContactResponse())
            first->activate();
        if (!dispatcher.needsResponse(first, second)) continue;
        // A side in no island names none, as Bullet's pass over every object would have set.
        for (btCollisionObject* side : {first, second})
            if (side->isStaticOrKinematicObject()) side->setIslandTag(-1);
        _manifolds.push_back(manifold);
    }
}

// Bullet's island callback without constraints: islands gathered until a batch holds more manifolds than
// the solver's minimum batch size.
void AwakeIslands::SolveIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                               int numManifolds) {
    if (_info->m_minimumSolverBatchSize <= 1) {
        _solver->solveGroup(bodies, numBodies, manifolds, numManifolds, nullptr, 0, *_info, _debugDrawer,
                            _dispatcher);
        return;
    }
    // The bodies are copied because Solve refills its island list for the next island, while the
    // batch may span several.
    for (int i = 0; i < numBodies; ++i) _batchBodies.push_back(bodies[i]);
    for (int i = 0; i < numManifolds; ++i) _batchManifolds.push_back(manifolds[i]);
    // The limit must be exceeded, not just met: with a minimum of 128, islands of 100 and 28
    // manifolds keep waiting, and one more manifold sends all 129.
    if (_batchManifolds.size() > _info->m_minimumSolverBatchSize) SolveBatch();
}

void AwakeIslands::SolveBatch() {
    btCollisionObject** bodies = _batchBodies.size() ? &_batchBodies[0] : nullptr;
    btPersistentManifold** manifolds = _batchManifolds.size() ? &_batchManifolds[0] : nullptr;
    _solver->solveGroup(bodies, _batchBodies.size(), manifolds, _batchManifolds.size(), nullptr, 0, *_info,
                        _debugDrawer, _dispatcher);
    _batchBodies.resize(0);
    _batchManifolds.resize(0);
}

}  // namespace Engine::detail
