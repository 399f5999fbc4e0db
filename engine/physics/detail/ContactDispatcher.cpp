#include "engine/physics/detail/ContactDispatcher.h"

#include "engine/physics/detail/Proxies.h"

namespace Engine::detail {

namespace {
const std::vector<btPersistentManifold*> kNone;
}  // namespace

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    Links links{{body0, body1}, {kNoSlot, kNoSlot}, kNoSlot};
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
