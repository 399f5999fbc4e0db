/*
 * Turns the touches left by a physics step into enter, stay and exit calls on behaviours. Update
 * runs Gather, Diff and DeliverQueue in that order: the first fills _gathered, the second compares
 * it with _pairs and queues _events, the third calls the behaviours on both sides. A callback can
 * lead back into Remove while the queue is being walked, so _pairs already holds the new set by
 * then, and _delivering tells Remove which events are still to come. Liveness tokens show whether
 * a collider or its object was freed by an earlier callback.
 */
#include "engine/physics/detail/TriggerTracker.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/Proxies.h"
#include "engine/physics/detail/TriggerTouch.h"
#include "engine/physics/detail/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Engine::detail {

namespace {
// A side receives calls while its collider is alive, enabled and on an active object.
bool Qualifies(const Collider& collider) {
    return collider.IsAlive() && collider.enabled() && collider.gameObject().activeInHierarchy();
}
}  // namespace

TriggerTracker::TriggerTracker() {
    _pairs.reserve(64);
    _gathered.reserve(64);
    _events.reserve(64);
}

// Pairs are forgotten without any exit being delivered.
void TriggerTracker::Clear() {
    _pairs.clear();
    _gathered.clear();
    _events.clear();
}

void TriggerTracker::Update(const ContactDispatcher& dispatcher) {
    Gather(dispatcher);
    Diff();
    DeliverQueue();
}

void TriggerTracker::Gather(const ContactDispatcher& dispatcher) {
    _gathered.clear();
    for (const TriggerTouch* touch : dispatcher.TriggerTouches()) {
        if (!touch->touching() || !touch->collider(0) || !touch->collider(1)) continue;
        // The lower id goes first, so a pair has one key whichever side the dispatcher lists
        // first: ids 9 and 4 give first = 1 and the pair (4, 9).
        const bool inOrder = touch->colliderId(0) < touch->colliderId(1);
        const int first = inOrder ? 0 : 1;
        _gathered.push_back(Pair{touch->collider(first), touch->collider(1 - first), touch->colliderId(first),
                                 touch->colliderId(1 - first), false});
    }
    // The other trigger pairs have contact points.
    for (const btPersistentManifold* manifold : dispatcher.TriggerManifolds()) {
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        const int contacts = manifold->getNumContacts();
        for (int c = 0; c < contacts; ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            // Points within the contact threshold but apart do not count as inside; flush faces do, with a
            // little slack so that rounding does not make them flicker in and out.
            if (point.getDistance() > kTriggerTouchSlack) continue;
            // The point's index selects the collider within a compound body, so several points can
            // add the same pair again; the duplicates go after the sort below.
            Add(World::ColliderOf(object0, point.m_index0), World::ColliderOf(object1, point.m_index1));
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first; Diff and Find
    // rely on the same order.
    std::sort(_gathered.begin(), _gathered.end());
    _gathered.erase(std::unique(_gathered.begin(), _gathered.end(),
                                [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                    _gathered.end());
}

void TriggerTracker::Add(const ColliderProxy* a, const ColliderProxy* b) {
    if (!a || !b || a == b) return;
    Collider* first = a->collider;
    Collider* second = b->collider;
    if (second->GetInstanceID() < first->GetInstanceID()) std::swap(first, second);
    _gathered.push_back(Pair{first, second, first->GetInstanceID(), second->GetInstanceID(), false});
}

// Walks both sorted lists in step, like a merge. With (1,2), (1,5) in _pairs and (1,5), (3,4) in
// _gathered it queues an exit for (1,2), a stay for (1,5) and an enter for (3,4).
void TriggerTracker::Diff() {
    _events.clear();
    size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _gathered.size()) {
        if (j == _gathered.size() || (i < _pairs.size() && _pairs[i] < _gathered[j])) {
            _events.push_back(Event{_pairs[i++], Kind::Exit, false});
        } else if (i == _pairs.size() || _gathered[j] < _pairs[i]) {
            _events.push_back(Event{_gathered[j++], Kind::Enter, false});
        } else {
            // Still inside, asleep or not: no second enter.
            _gathered[j].entered = _pairs[i].entered;
            _events.push_back(Event{_gathered[j], Kind::Stay, false});
            ++i;
            ++j;
        }
    }
    // Swapped before any delivery, so that callbacks work on the current set. The old list becomes
    // scratch that the next Gather clears.
    _pairs.swap(_gathered);
}

// Needs _pairs sorted; the pointer holds only until _pairs changes, so it must not be kept across
// a callback.
TriggerTracker::Pair* TriggerTracker::Find(const Pair& key) {
    auto it = std::lower_bound(_pairs.begin(), _pairs.end(), key);
    return it != _pairs.end() && it->SameAs(key) ? &*it : nullptr;
}

void TriggerTracker::DeliverQueue() {
    // The callbacks count as gameplay in the frame timing, not as part of the physics step.
    PhaseScope timing(FramePhase::Triggers);
    for (size_t i = 0; i < _events.size(); ++i) {
        _delivering = i + 1;
        if (_events[i].done) continue;
        _events[i].done = true;
        const Pair pair = _events[i].pair;
        const Kind kind = _events[i].kind;
        // Exits skip the lookup, as Diff has already left their pairs out of _pairs.
        if (kind != Kind::Exit) {
            // A pair ended by a callback earlier in this delivery is gone from the set.
            Pair* live = Find(pair);
            if (!live) continue;
            // Set before the callbacks run: if one of them removes a collider of this pair, Remove
            // sees the flag and sends the exit.
            if (kind == Kind::Enter) live->entered = true;
        }
        DeliverPair(*pair.a, *pair.b, kind);
    }
    _delivering = 0;
    _events.clear();
}

// Collects the ended pairs first and delivers afterwards, because an exit callback may re-enter
// Remove and change _pairs and _events.
void TriggerTracker::Remove(Collider& collider) {
    struct Ended {
        Pair pair;
        std::shared_ptr<Liveness> a, b;
    };
    std::vector<Ended> ended;
    for (size_t i = 0; i < _pairs.size();) {
        if (_pairs[i].a != &collider && _pairs[i].b != &collider) {
            ++i;
            continue;
        }
        // A pair whose enter is still queued ends silently, so no side gets an exit without an
        // enter having been started.
        if (_pairs[i].entered) ended.push_back({_pairs[i], _pairs[i].a->liveness(), _pairs[i].b->liveness()});
        _pairs.erase(_pairs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Events of this step not delivered yet: its exits go out now, its enters and stays not at all.
    if (_delivering > 0)
        for (size_t i = _delivering; i < _events.size(); ++i) {
            Event& event = _events[i];
            if (event.done || (event.pair.a != &collider && event.pair.b != &collider)) continue;
            event.done = true;
            if (event.kind == Kind::Exit)
                ended.push_back({event.pair, event.pair.a->liveness(), event.pair.b->liveness()});
        }
    if (ended.empty()) return;
    PhaseScope timing(FramePhase::Triggers);
    // An earlier exit in this loop may have freed a collider of a later pair, hence the tokens
    // taken while both were alive.
    for (const Ended& e : ended)
        if (!e.a->freed && !e.b->freed) DeliverPair(*e.pair.a, *e.pair.b, Kind::Exit);
}

void TriggerTracker::DeliverPair(Collider& a, Collider& b, Kind kind) {
    const std::shared_ptr<Liveness> tokenA = a.liveness();
    const std::shared_ptr<Liveness> tokenB = b.liveness();
    DeliverSide(a, tokenA, b, tokenB, kind);
    if (!tokenA->freed && !tokenB->freed) DeliverSide(b, tokenB, a, tokenA, kind);
}

void TriggerTracker::DeliverSide(Collider& self, const std::shared_ptr<Liveness>& selfToken, Collider& other,
                                 const std::shared_ptr<Liveness>& otherToken, Kind kind) {
    GameObject& object = self.gameObject();
    const std::shared_ptr<Liveness> objectToken = object.liveness();
    // Callbacks may destroy, disable or deactivate anything: every call re-checks both sides.
    for (size_t i = 0;; ++i) {
        // Comes before any use of the references, which dangle once their token says freed.
        if (selfToken->freed || otherToken->freed || objectToken->freed) return;
        // An exit does not ask the other side to qualify, since it may be ending precisely because
        // that side was disabled or deactivated.
        if (!Qualifies(self) || (kind != Kind::Exit && !Qualifies(other))) return;
        // Fetched again on each pass and walked by index, because a callback may add or remove
        // components and invalidate iterators.
        const auto& components = object.components();
        if (i >= components.size()) return;
        auto* behaviour = ComponentIndex::As<Behaviour>(components[i].get());
        if (!behaviour || !(behaviour->callbacks() & kTriggerCallbacks) || !behaviour->IsAlive()) continue;
        switch (kind) {
            case Kind::Enter:
                Runtime::Guard([&] { behaviour->OnTriggerEnter(other); });
                break;
            case Kind::Stay:
                Runtime::Guard([&] { behaviour->OnTriggerStay(other); });
                break;
            case Kind::Exit:
                Runtime::Guard([&] { behaviour->OnTriggerExit(other); });
                break;
        }
    }
}

}  // namespace Engine::detail
