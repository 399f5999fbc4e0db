// The components of one kind the renderer reads (cameras, lights, renderers, world labels), each listed
// while it takes part in drawing, in creation order. Components add and remove themselves as they come and
// go, so drawing a frame never searches the scene.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/runtime/Domain.h"

namespace Engine {

template <typename T>
class RenderRegistry {
public:
    // In creation order (by instance id).
    static const std::vector<T*>& All() { return *s_items; }
    // Adding a listed component or removing an absent one changes nothing.
    static void Add(T& item) {
        auto& items = *s_items;
        const auto at = std::lower_bound(items.begin(), items.end(), &item, Earlier);
        if (at == items.end() || *at != &item) items.insert(at, &item);
    }
    static void Remove(T& item) {
        auto& items = *s_items;
        const auto at = std::lower_bound(items.begin(), items.end(), &item, Earlier);
        if (at != items.end() && *at == &item) items.erase(at);
    }

private:
    static bool Earlier(const T* a, const T* b) { return a->GetInstanceID() < b->GetInstanceID(); }

    inline static DomainStatic<std::vector<T*>> s_items;
};

}  // namespace Engine
