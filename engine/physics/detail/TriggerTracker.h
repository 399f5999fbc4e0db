// Tracks which collider pairs with a trigger are inside each other: after each step it gathers the
// touching pairs from the dispatcher's trigger touch tests and the manifolds with a trigger on a side,
// rolls compound children up per collider, sorts them by creation order, diffs against the last step and
// delivers enter, stay and exit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;

namespace Engine {
class Collider;
struct Liveness;
}  // namespace Engine

namespace Engine::detail {

class ContactDispatcher;
struct ColliderProxy;

class TriggerTracker {
public:
    TriggerTracker();

    // Gathers the pairs of this step and delivers the callbacks.
    void Update(const ContactDispatcher& dispatcher);
    // The collider leaves the world: its pairs end now and the other sides receive their exits at once.
    void Remove(Collider& collider);
    void Clear();
    size_t pairCount() const { return _pairs.size(); }

private:
    enum class Kind { Enter, Stay, Exit };
    struct Pair {
        Collider* a;  // the one created first
        Collider* b;
        std::uint64_t aId, bId;
        bool entered;  // its enter was delivered
        bool operator<(const Pair& o) const { return aId < o.aId || (aId == o.aId && bId < o.bId); }
        bool SameAs(const Pair& o) const { return aId == o.aId && bId == o.bId; }
    };
    struct Event {
        Pair pair;
        Kind kind;
        bool done;
    };

    void Gather(const ContactDispatcher& dispatcher);
    void Add(const ColliderProxy* a, const ColliderProxy* b);
    void Diff();
    void DeliverQueue();
    Pair* Find(const Pair& key);
    void DeliverPair(Collider& a, Collider& b, Kind kind);
    void DeliverSide(Collider& self, const std::shared_ptr<Liveness>& selfToken, Collider& other,
                     const std::shared_ptr<Liveness>& otherToken, Kind kind);

    std::vector<Pair> _pairs;     // inside each other after the last step, sorted
    std::vector<Pair> _gathered;  // scratch of the current step
    std::vector<Event> _events;   // queued for delivery after the step
    size_t _delivering = 0;       // index of the event being delivered, + 1; 0 when not delivering
};

}  // namespace Engine::detail
