// The behaviours of a run that woke up, in the order they woke up: one list of all of them and one per
// per-frame callback holding only those whose type overrides it, so that a frame spends nothing on a
// behaviour for a callback it does not have. Every list keeps the wake-up order, which is what makes the
// calls deterministic.
#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class Behaviour;

class BehaviourLists {
public:
    enum List { All, FixedUpdate, Update, LateUpdate, kListCount };

    void Add(Behaviour& behaviour);
    // Leaves a hole: lists may be walked while behaviours go.
    void Remove(Behaviour& behaviour);
    // The list, with null where a behaviour has gone.
    const std::vector<Behaviour*>& Of(List list) const { return _lists[list]; }
    // Closes the holes of lists with many of them; between frames only.
    void Compact();

private:
    std::vector<Behaviour*> _lists[kListCount];
    std::size_t _holes[kListCount] = {};
};

}  // namespace Engine
