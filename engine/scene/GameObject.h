// A scene object: a name, tag, layer, active flag, its components (the Transform first) and its children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine {

struct SceneData;

// Owns its components and children through unique_ptr; the pointers to its Transform, parent and
// scene do not own. The private constructor leaves Create as the public way to make one, so each
// object gets an owner.
class GameObject final : public Object {
public:
    // A new object in the active scene, or under `parent` (local pose at identity).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    Transform& transform() const { return *_transform; }
    Scene scene() const;

    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag);
    // Compares text only: an undefined tag gives false here, whereas SetTag throws.
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer);
    // Increments whenever any object's layer changes; lets systems skip layer checks when nothing changed.
    static std::uint64_t LayerVersion() { return s_layerVersion; }

    // The object's own switch, kept even while an ancestor is inactive.
    bool activeSelf() const { return _activeSelf; }
    // True only when this object and all its ancestors have their own switch on.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        // T's constructor runs before attachment, so it must not use gameObject() or anything
        // forwarded to it.
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // The static type T is known only here, and the mask must be set before Attach shows the
        // component to the runtime. A behaviour that overrides only Update gets 4,
        // kUpdateCallback.
        if constexpr (std::is_base_of_v<Behaviour, T>)
            static_cast<Behaviour&>(*component)._callbacks = Behaviour::CallbacksOf<T>();
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // Components of this object that are not destroyed, in order.
    template <typename T>
    T* GetComponent() const {
        // Matches T and types derived from it; the earliest attached wins, so asking for Component
        // itself gives the Transform. Destroyed components stay in the list until they are torn
        // down, hence the IsAlive test.
        for (const auto& c : _components)
            if (auto* typed = ComponentIndex::As<T>(c.get()); typed && c->IsAlive()) return typed;
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        // On failure the caller's pointer is overwritten with null.
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }
    // Depth-first from this object; inactive objects are skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
        // skipped.
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* own = GetComponent<T>()) return own;
        // Depth-first means the result need not be the nearest: a match in the first child's own
        // child wins over one in the second child.
        for (const auto& child : _children)
            if (child->IsAlive())
                if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        AppendComponentsInChildren(found, includeInactive);
        return found;
    }
    // This object, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        // An inactive object is passed over but the climb goes on, so an inactive child still
        // finds a component on its active parent.
        for (const GameObject* o = this; o; o = o->_parent)
            if (includeInactive || o->_activeInHierarchy)
                if (auto* found = o->GetComponent<T>()) return found;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        // Filled from this object upwards, so the root's components come last.
        std::vector<T*> found;
        for (const GameObject* o = this; o; o = o->_parent)
            if (includeInactive || o->_activeInHierarchy) o->AppendComponents(found);
        return found;
    }

    // The raw list, which may still hold destroyed components; check IsAlive when walking it.
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    GameObject* parentObject() const { return _parent; }
    // Like components(), this may still include destroyed objects.
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }

    // Pre-order walk over this object and its descendants that are not destroyed.
    template <typename F>
    void ForEachInHierarchy(F&& visit) {
        // Visits this object without checking it, so callers test IsAlive on the starting object
        // themselves.
        visit(*this);
        // The index and the size read anew each round let a visit append children, which are then
        // reached too. Removing a child during the walk would shift the rest and skip one.
        for (size_t i = 0; i < _children.size(); ++i)
            if (_children[i]->IsAlive()) _children[i]->ForEachInHierarchy(visit);
    }

private:
    friend class Transform;
    friend class Runtime;
    friend class SceneRegistry;
    friend class ConstructionScope;
    // Builds only the object and its Transform; Create adds the parent or scene.
    explicit GameObject(std::string name);

    // Appends without clearing, so one vector can gather results across a whole hierarchy or chain
    // of ancestors.
    template <typename T>
    void AppendComponents(std::vector<T*>& found) const {
        for (const auto& c : _components)
            if (auto* typed = ComponentIndex::As<T>(c.get()); typed && c->IsAlive()) found.push_back(typed);
    }
    template <typename T>
    void AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        AppendComponents(found);
        for (const auto& child : _children)
            if (child->IsAlive()) child->AppendComponentsInChildren(found, includeInactive);
    }
    // Takes ownership and reports the component to the runtime.
    void Attach(std::unique_ptr<Component> component);
    // Recomputes the state for this object and everything below it; it calls no callbacks, which
    // are left to the runtime.
    void UpdateActiveInHierarchy();
    // The one writer of activeInHierarchy: the components keep a copy.
    void SetActiveInHierarchy(bool active);

    // Points into _components and is set in the constructor, so transform() needs no null check.
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    // Null for a root object, which is then owned by its scene's roots.
    GameObject* _parent = nullptr;
    // Held by each object separately, so moving a hierarchy to another scene must rewrite it in
    // every descendant.
    SceneData* _scene = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    // One counter shared by all objects; setting a layer to its present value does not raise it.
    inline static std::uint64_t s_layerVersion = 0;
};

// Component.h only declares GameObject, so these forwarding templates are defined here, where its
// members are known. They need an attached component.
template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Engine
