// The simulation islands of a step, found and solved as Bullet's island manager does, but only for the
// islands that can change: those holding an object that is not asleep, and those a moving kinematic or
// static object touches. Bullet unites the objects of every pair of the world, sorts all objects by island
// and lists every manifold each step; an island whose objects all sleep comes out of that unchanged and is
// never solved, so leaving it out gives the same island ids, manifold order, solver batches and results.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace Engine::detail {

class ContactDispatcher;
class IndexedPairCache;

class AwakeIslands {
public:
    // Unites the objects of the islands of `unsettled` (the objects not asleep) over their pairs, in the
    // order of the pair array, and gives each object its island id.
    void Build(const btCollisionObjectArray& objects, const std::vector<btCollisionObject*>& unsettled,
               const IndexedPairCache& pairs);
    // Bullet's sleep pass over the islands, its manifold list (with the wake-ups of kinematic contacts) and
    // the solver calls, batched as its dynamics world batches them.
    void Solve(ContactDispatcher& dispatcher, btConstraintSolver& solver, const btContactSolverInfo& info,
               btIDebugDraw* debugDrawer);

    // The objects of the islands found by the last Build.
    template <typename Visit>
    void ForEachObject(Visit&& visit) const {
        for (const Member& member : _members) visit(member.object);
    }

private:
    struct Member {
        btCollisionObject* object;
        int island;  // the island id: the world index of the root object
    };

    int Reach(btCollisionObject* object);
    int Find(int local);
    void SleepPass();
    void ListManifolds(ContactDispatcher& dispatcher);
    void SolveIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                     int numManifolds);
    void SolveBatch();

    // Per world index: the step that reached the object and its place in `_members`.
    struct Stamp {
        std::uint64_t step = 0;
        int local = 0;
    };
    std::vector<Stamp> _stamps;
    std::uint64_t _step = 0;
    std::vector<Member> _members;             // after Build: sorted by island, then world index
    std::vector<int> _parents;                // union-find over the members' first order
    std::vector<int> _pairs;                  // pair indices uniting two members
    std::vector<btCollisionObject*> _movers;  // static and kinematic objects not asleep
    std::vector<std::pair<int, btPersistentManifold*>> _candidates;  // by place in Bullet's list
    btAlignedObjectArray<btPersistentManifold*> _manifolds;          // the island manifold list
    std::vector<btCollisionObject*> _islandBodies;

    // The batch being gathered, as Bullet's island callback gathers it.
    btConstraintSolver* _solver = nullptr;
    const btContactSolverInfo* _info = nullptr;
    btIDebugDraw* _debugDrawer = nullptr;
    btDispatcher* _dispatcher = nullptr;
    btAlignedObjectArray<btCollisionObject*> _batchBodies;
    btAlignedObjectArray<btPersistentManifold*> _batchManifolds;
};

}  // namespace Engine::detail
