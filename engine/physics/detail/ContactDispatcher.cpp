#include "engine/physics/detail/ContactDispatcher.h"

#include <new>

#include "engine/physics/detail/Proxies.h"
#include "engine/physics/detail/TriggerTouch.h"

namespace Engine::detail {

namespace {
const std::vector<btPersistentManifold*> kNone;
}  // namespace

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&ContactDispatcher::NearCallback);
}

void ContactDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Whether a pair is answered this way depends on its objects' trigger flags and shape kinds, which
    // change only with the object leaving the world and so the pair ending: its algorithm is of one kind
    // for its life.
    if (!TriggerTouch::Answers(*a, *b)) {
        defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(a, b)) return;
    if (!pair.m_algorithm) {
        void* memory = dispatcher.allocateCollisionAlgorithm(sizeof(TriggerTouch));
        pair.m_algorithm = new (memory) TriggerTouch(static_cast<ContactDispatcher&>(dispatcher), a, b);
    }
    static_cast<TriggerTouch*>(pair.m_algorithm)->Update();
}

btPersistentManifold* ContactDispatcher::NewUnlistedManifold(const btCollisionObject* a,
                                                             const btCollisionObject* b) {
    _unlisted = true;
    btPersistentManifold* manifold = getNewManifold(a, b);
    _unlisted = false;
    return manifold;
}

void ContactDispatcher::Register(TriggerTouch& touch) {
    touch._slot = _touches.size();
    _touches.push_back(&touch);
}

void ContactDispatcher::Unregister(TriggerTouch& touch) {
    TriggerTouch* moved = _touches.back();
    _touches[touch._slot] = moved;
    moved->_slot = touch._slot;
    _touches.pop_back();
}

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    Links links{{body0, body1}, {kNoSlot, kNoSlot}, kNoSlot};
    if (_unlisted) {
        _links.push_back(links);
        return manifold;
    }
    for (int side = 0; side < 2; ++side) {
        std::vector<btPersistentManifold*>& list = _byObject[links.objects[side]];
        links.slots[side] = list.size();
        list.push_back(manifold);
    }
    if (((body0->getUserIndex() | body1->getUserIndex()) & kTriggerObject) != 0) {
        links.triggerSlot = _triggers.size();
        _triggers.push_back(manifold);
    }
    _links.push_back(links);
    return manifold;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
    const auto index = static_cast<std::size_t>(manifold->m_index1a);
    const Links links = _links[index];
    for (int side = 0; side < 2; ++side) {
        if (links.slots[side] == kNoSlot) continue;
        auto list = _byObject.find(links.objects[side]);
        Unlink(list->second, links.slots[side], links.objects[side]);
        if (list->second.empty()) _byObject.erase(list);
    }
    if (links.triggerSlot != kNoSlot) Unlink(_triggers, links.triggerSlot, nullptr);
    // Bullet moves its last manifold into the freed place; the links follow.
    btCollisionDispatcher::releaseManifold(manifold);
    _links[index] = _links.back();
    _links.pop_back();
}

// Takes the entry out by moving the list's last one into its place, and tells that one its new slot.
void ContactDispatcher::Unlink(std::vector<btPersistentManifold*>& list, std::size_t slot,
                               const btCollisionObject* owner) {
    btPersistentManifold* moved = list.back();
    list[slot] = moved;
    list.pop_back();
    if (slot == list.size()) return;
    Links& links = _links[static_cast<std::size_t>(moved->m_index1a)];
    if (!owner)
        links.triggerSlot = slot;
    else
        // A manifold of an object with itself does not exist: the owner is one side of it.
        links.slots[links.objects[0] == owner ? 0 : 1] = slot;
}

const std::vector<btPersistentManifold*>& ContactDispatcher::ManifoldsOf(
    const btCollisionObject& object) const {
    auto found = _byObject.find(&object);
    return found == _byObject.end() ? kNone : found->second;
}

}  // namespace Engine::detail
