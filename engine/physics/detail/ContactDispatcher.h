// Bullet's collision dispatcher, also keeping the manifolds of each collision object and, apart, those
// with a trigger on a side: the trigger tracker and the passes over one object's contacts (waking what
// rests on it, dropping stale points) visit only those instead of every manifold of the world. Most pairs
// with a trigger are answered by a touch test (TriggerTouch) instead of Bullet's contact generation.
#pragma once

#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace Engine::detail {

class TriggerTouch;

class ContactDispatcher final : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* configuration);

    btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;

    // The manifolds with a trigger object (user index kTriggerObject) on a side, in no set order; not the
    // empty ones of the touch tests.
    const std::vector<btPersistentManifold*>& TriggerManifolds() const { return _triggers; }
    // The manifolds the object takes part in, in no set order; not the empty ones of the touch tests.
    const std::vector<btPersistentManifold*>& ManifoldsOf(const btCollisionObject& object) const;
    // The trigger pairs answered by a touch test, in no set order.
    const std::vector<TriggerTouch*>& TriggerTouches() const { return _touches; }

private:
    friend class TriggerTouch;

    // Bullet's near callback, except that the pairs TriggerTouch answers get one as their algorithm.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    // A manifold in Bullet's list only, not in the lists of its objects or of triggers: a touch test's,
    // which stays empty.
    btPersistentManifold* NewUnlistedManifold(const btCollisionObject* a, const btCollisionObject* b);
    void Register(TriggerTouch& touch);
    void Unregister(TriggerTouch& touch);

    // Where a manifold stands in the lists; the objects are kept as they were at its creation.
    struct Links {
        const btCollisionObject* objects[2];
        std::size_t slots[2];
        std::size_t triggerSlot;
    };
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    void Unlink(std::vector<btPersistentManifold*>& list, std::size_t slot, const btCollisionObject* owner);

    // By the manifold's place in Bullet's own list (its m_index1a), which moves as that list does.
    std::vector<Links> _links;
    std::unordered_map<const btCollisionObject*, std::vector<btPersistentManifold*>> _byObject;
    std::vector<btPersistentManifold*> _triggers;
    std::vector<TriggerTouch*> _touches;
    bool _unlisted = false;  // the manifold being made goes into Bullet's list only
};

}  // namespace Engine::detail
