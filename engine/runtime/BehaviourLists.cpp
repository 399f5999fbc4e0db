/*
 * Each behaviour stores its index in every list it is on, so removal finds the entry without a
 * search. Removal only nulls the entry and counts a hole, which keeps the indices of the others
 * valid until Compact renumbers them.
 */
#include "engine/runtime/BehaviourLists.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace Engine {

namespace {
// The callback a list is for; All holds every behaviour.
constexpr std::uint8_t kListCallback[BehaviourLists::kListCount] = {0, kFixedUpdateCallback, kUpdateCallback,
                                                                    kLateUpdateCallback};
}  // namespace

void BehaviourLists::Add(Behaviour& behaviour) {
    for (int list = 0; list < kListCount; ++list) {
        if (list != All && (behaviour._callbacks & kListCallback[list]) == 0) continue;
        behaviour._listSlots[list] = static_cast<int>(_lists[list].size());
        _lists[list].push_back(&behaviour);
    }
}

void BehaviourLists::Remove(Behaviour& behaviour) {
    for (int list = 0; list < kListCount; ++list) {
        int& slot = behaviour._listSlots[list];
        std::vector<Behaviour*>& entries = _lists[list];
        // The slot is set to -1 below, so removing a behaviour twice does not count a second hole.
        if (slot >= 0 && slot < static_cast<int>(entries.size()) && entries[slot] == &behaviour) {
            entries[slot] = nullptr;
            ++_holes[list];
        }
        slot = -1;
    }
}

void BehaviourLists::Compact() {
    for (int list = 0; list < kListCount; ++list) {
        std::vector<Behaviour*>& entries = _lists[list];
        // With 400 entries, 99 holes are left alone and 100 are closed; 64 or fewer stay whatever
        // the size.
        if (_holes[list] <= 64 || _holes[list] < entries.size() / 4) continue;
        std::erase(entries, nullptr);
        for (std::size_t i = 0; i < entries.size(); ++i) entries[i]->_listSlots[list] = static_cast<int>(i);
        _holes[list] = 0;
    }
}

}  // namespace Engine
