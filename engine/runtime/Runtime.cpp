// The life-cycle driver: Awake and OnEnable for trees that become active, OnDisable for parts that stop
// being active, Start and the per-frame callbacks of every behaviour, and destruction, at once or at the
// end of the frame. Whatever goes together (a scene, a frame's destructions, the whole run at quit) is
// disabled completely before any of it is destroyed, and destroyed completely before any of it is freed.
#include "engine/runtime/Runtime.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace Engine {

namespace {
using TrackedObject = std::pair<GameObject*, std::shared_ptr<Liveness>>;
using TrackedComponent = std::pair<Component*, std::shared_ptr<Liveness>>;

// Frees `owned` from its owner's list, searching from the back: the freeing runs last to first, so a scene
// (or parent) losing all its objects finds each at the end, and the whole unload stays linear in their count.
template <typename T>
void FreeOwned(std::vector<std::unique_ptr<T>>& owners, const T* owned) {
    auto found = std::find_if(owners.rbegin(), owners.rend(), [&](auto& p) { return p.get() == owned; });
    if (found != owners.rend()) owners.erase(std::next(found).base());
}
}  // namespace

// ---- Behaviour callbacks ----

void Runtime::RunStarts() {
    const size_t count = _startPending.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _startPending[i];
        if (!b || !b->isActiveAndEnabled()) continue;
        _startPending[i] = nullptr;
        b->_startSlot = -1;
        b->_started = true;
        if (b->_callbacks & kStartCallback) Guard([&] { b->Start(); });
    }
    std::erase(_startPending, nullptr);
    for (size_t i = 0; i < _startPending.size(); ++i) _startPending[i]->_startSlot = static_cast<int>(i);
}

void Runtime::CallAll(BehaviourLists::List list, void (Behaviour::*callback)()) {
    // A callback may wake behaviours up: they join the list's end and wait for the next call.
    const std::vector<Behaviour*>& behaviours = _behaviours.Of(list);
    const size_t count = behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours[i];
        if (!b || !b->_started || !b->isActiveAndEnabled()) continue;
        try {
            (b->*callback)();
        } catch (const std::exception& e) {
            ReportException(e);
        }
    }
}

// ---- Becoming active and inactive ----

void Runtime::Awaken(GameObject& root) {
    if (!root.activeInHierarchy()) return;
    std::vector<GameObject*> objects;
    root.ForEachInHierarchy([&](GameObject& o) {
        if (o.activeInHierarchy()) objects.push_back(&o);
    });
    Activate(objects);
}

void Runtime::Awaken(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> objects;
    for (GameObject* root : roots)
        if (root && root->IsAlive() && root->activeInHierarchy())
            root->ForEachInHierarchy([&](GameObject& o) {
                if (o.activeInHierarchy()) objects.push_back(&o);
            });
    Activate(objects);
}

void Runtime::Activate(const std::vector<GameObject*>& objects) {
    std::vector<TrackedObject> tracked;
    tracked.reserve(objects.size());
    for (auto* o : objects) tracked.emplace_back(o, o->liveness());
    // Awake for every component of the new active part before any OnEnable. The token is read before the
    // object: a callback may have destroyed (and freed) the object at once.
    for (auto& [object, token] : tracked) {
        for (size_t i = 0; token->alive && i < object->_components.size(); ++i) {
            if (!token->alive || !object->activeInHierarchy()) break;
            Component* c = object->_components[i].get();
            if (c->_awoken || !c->IsAlive()) continue;
            c->_awoken = true;
            if (auto* b = c->AsBehaviour()) {
                _behaviours.Add(*b);
                b->_startSlot = static_cast<int>(_startPending.size());
                _startPending.push_back(b);
            }
            Guard([&] { c->EngineAwake(); });
        }
    }
    for (auto& [object, token] : tracked) {
        for (size_t i = 0; token->alive && i < object->_components.size(); ++i) {
            if (!token->alive || !object->activeInHierarchy()) break;
            Component* c = object->_components[i].get();
            if (c->_awoken && c->IsAlive()) Guard([&] { c->EngineActivate(); });
        }
    }
}

void Runtime::Deactivate(const std::vector<GameObject*>& objects) {
    std::vector<TrackedObject> tracked;
    tracked.reserve(objects.size());
    for (auto* o : objects) tracked.emplace_back(o, o->liveness());
    for (auto& [object, token] : tracked) {
        if (token->freed) continue;
        for (size_t i = 0; i < object->_components.size(); ++i) {
            Component* c = object->_components[i].get();
            if (!c->_awoken) continue;
            if (auto* b = c->AsBehaviour()) _routines.StopAll(*b);
            if (c->liveness()->tearingDown || c->IsAlive()) Guard([&] { c->EngineDeactivate(); });
            if (token->freed) break;
        }
    }
}

void Runtime::ComponentAdded(Component& component) {
    if (constructing() || !component._gameObject->activeInHierarchy()) return;
    Activate({component._gameObject});
}

void Runtime::ActiveChanged(GameObject& object, bool wasActive) {
    bool isActive = object.activeInHierarchy();
    if (wasActive == isActive || constructing()) return;
    std::vector<GameObject*> changed;
    if (isActive) {
        object.ForEachInHierarchy([&](GameObject& o) {
            if (o.activeInHierarchy()) changed.push_back(&o);
        });
        Activate(changed);
    } else {
        // The part that was active: this object and the descendants whose own flags were all on.
        std::function<void(GameObject&)> collect = [&](GameObject& o) {
            changed.push_back(&o);
            for (auto& child : o._children)
                if (child->IsAlive() && child->activeSelf()) collect(*child);
        };
        collect(object);
        Deactivate(changed);
    }
}

void Runtime::EnabledChanged(Behaviour& behaviour) {
    if (!behaviour._awoken || !behaviour.IsAlive() || !behaviour.gameObject().activeInHierarchy()) return;
    Guard([&] {
        if (behaviour._enabled)
            behaviour.EngineActivate();
        else
            behaviour.EngineDeactivate();
    });
}

// ---- Destruction ----

void Runtime::Destroy(Object& object) {
    if (!object.IsAlive()) return;
    if (dynamic_cast<Transform*>(&object)) {
        Log::Error("Destroying the transform component is not permitted. Destroy the GameObject instead.");
        return;
    }
    std::vector<Component*> marked;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        go->ForEachInHierarchy([&](GameObject& o) {
            for (const auto& c : o.components())
                if (c->IsAlive()) marked.push_back(c.get());
            o.MarkDestroyed();
        });
    } else {
        marked.push_back(static_cast<Component*>(&object));
    }
    for (auto* c : marked) {
        c->MarkDestroyed();
        if (auto* b = c->AsBehaviour()) _routines.StopAll(*b);
    }
    for (auto* c : marked) Guard([&] { c->EngineMarkedDestroyed(); });
    _pendingDestroy.emplace_back(&object, object.liveness());
}

void Runtime::DestroyImmediate(Object& object) {
    auto token = object.liveness();
    if (token->freed || token->tearingDown) return;
    if (object.IsAlive()) Destroy(object);
    if (!token->freed && !object.IsAlive() && dynamic_cast<Transform*>(&object) == nullptr)
        Teardown({&object});
}

void Runtime::UnloadScene(Scene scene) {
    SceneData* data = scene.Data();
    if (!data || scene == _scenes.persistent()) return;
    // Objects made by the tear-down's own callbacks go with the scene too, in a next round.
    for (;;) {
        std::vector<Object*> roots;
        for (auto& root : data->roots)
            if (!root->liveness()->tearingDown) roots.push_back(root.get());
        if (roots.empty()) break;
        for (Object* root : roots) Destroy(*root);
        Teardown(roots);
    }
    data->isLoaded = false;
    _scenes.Remove(scene);
}

void Runtime::RunDeferredDestroys() {
    while (!_pendingDestroy.empty()) {
        auto batch = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        std::vector<Object*> targets;
        targets.reserve(batch.size());
        for (auto& [object, token] : batch)
            if (!token->freed && !token->tearingDown) targets.push_back(object);
        Teardown(targets);
    }
    _behaviours.Compact();
}

void Runtime::Teardown(const std::vector<Object*>& targets) {
    // What goes, each object and component once (a target inside an earlier one is covered by it), with
    // its liveness: a callback may still free something through another path.
    struct Going {
        Object* target;
        std::shared_ptr<Liveness> token;
        std::vector<GameObject*> active;  // the part of an object's hierarchy that is active
    };
    std::vector<Going> going;
    std::vector<TrackedComponent> components;
    for (Object* target : targets) {
        if (target->liveness()->freed || target->liveness()->tearingDown) continue;
        Going entry{target, target->liveness(), {}};
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            std::function<void(GameObject&)> collect = [&](GameObject& o) {
                if (o.liveness()->tearingDown) return;
                o.liveness()->tearingDown = true;
                if (o.activeInHierarchy()) entry.active.push_back(&o);
                for (auto& c : o._components)
                    if (!c->liveness()->tearingDown) {
                        c->liveness()->tearingDown = true;
                        components.emplace_back(c.get(), c->liveness());
                    }
                for (auto& child : o._children) collect(*child);
            };
            collect(*object);
        } else {
            target->liveness()->tearingDown = true;
            components.emplace_back(static_cast<Component*>(target), target->liveness());
        }
        going.push_back(std::move(entry));
    }

    // Every OnDisable first.
    for (Going& entry : going) {
        if (entry.token->freed) continue;
        if (dynamic_cast<GameObject*>(entry.target)) {
            Deactivate(entry.active);
            continue;
        }
        auto& component = static_cast<Component&>(*entry.target);
        if (component._awoken && component._gameObject->activeInHierarchy()) {
            if (auto* b = component.AsBehaviour()) _routines.StopAll(*b);
            Guard([&] { component.EngineDeactivate(); });
        }
    }
    // Then every OnDestroy.
    for (auto& [component, token] : components) {
        Component* going = component;  // clang before 16 cannot capture a structured binding
        if (!token->freed && going->_awoken) Guard([going] { going->EngineDestroy(); });
    }
    for (auto& [component, token] : components)
        if (!token->freed)
            if (auto* b = component->AsBehaviour()) Unregister(*b);

    // Then the freeing, the last to go first.
    for (auto it = going.rbegin(); it != going.rend(); ++it) {
        if (it->token->freed) continue;
        if (auto* object = dynamic_cast<GameObject*>(it->target)) {
            FreeOwned(object->_parent ? object->_parent->_children : object->_scene->roots, object);
        } else {
            auto& component = static_cast<Component&>(*it->target);
            FreeOwned(component._gameObject->_components, &component);
        }
    }
}

void Runtime::Unregister(Behaviour& behaviour) {
    _behaviours.Remove(behaviour);
    // The slot avoids a search per tear-down (a big scene unloaded before it starts would cost O(n²)).
    if (behaviour._startSlot >= 0 && behaviour._startSlot < static_cast<int>(_startPending.size()) &&
        _startPending[behaviour._startSlot] == &behaviour)
        _startPending[behaviour._startSlot] = nullptr;
    behaviour._startSlot = -1;
    _routines.StopAll(behaviour);
}

}  // namespace Engine
