// Components live on a GameObject; Behaviour adds the enabled flag and the life-cycle callbacks.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
class Behaviour;
class Collider;
class Reflector;
class Routine;
struct RoutineHandle;

class Component : public Object {
public:
    ~Component() override;
    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // A component shares its object's name.
    const std::string& name() const override;
    void SetName(std::string name) override;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Fields visible to authored data and inspectors; subclasses call their base first.
    virtual void Reflect(Reflector& reflector) {}

    bool IsAwake() const { return _awoken; }
    // This component as a behaviour, or null: a flag read, for the engine's passes over every component.
    Behaviour* AsBehaviour();

protected:
    friend class GameObject;
    friend class Runtime;
    friend class ComponentIndex;
    // Life-cycle steps the runtime drives. Behaviour maps them to Awake/OnEnable/OnDisable/OnDestroy;
    // engine components (colliders, renderers) use them to register with their subsystem.
    virtual void EngineAwake() {}
    // The object became active in the hierarchy (or the component was added to an active object).
    virtual void EngineActivate() {}
    virtual void EngineDeactivate() {}
    virtual void EngineDestroy() {}
    // Destroy was called: the component is absent from now on, though torn down only at the frame's end.
    virtual void EngineMarkedDestroyed() {}

    GameObject* _gameObject = nullptr;
    bool _awoken = false;
    bool _objectActive = false;  // the object's activeInHierarchy, read without a visit to the object
    int _typeId = -1;            // ComponentIndex's id of the dynamic type, once registered
    int _indexSlot = -1;         // index in ComponentIndex's list of that type
    bool _isBehaviour = false;
};

// The callbacks the runtime calls only on behaviours whose type overrides them.
enum BehaviourCallback : std::uint8_t {
    kStartCallback = 1 << 0,
    kFixedUpdateCallback = 1 << 1,
    kUpdateCallback = 1 << 2,
    kLateUpdateCallback = 1 << 3,
    kTriggerCallbacks = 1 << 4,  // any of enter, stay and exit
    kAllCallbacks = 0xff,
};

// A component with `enabled`, the per-frame callbacks and hosted routines.
class Behaviour : public Component {
public:
    Behaviour() { _isBehaviour = true; }
    // The callbacks T overrides, itself or through a base between it and Behaviour. A callback T makes
    // inaccessible is one it declares, so it counts as overridden too.
    template <typename T>
    static constexpr std::uint8_t CallbacksOf();
    std::uint8_t callbacks() const { return _callbacks; }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, awake and not destroyed.
    bool isActiveAndEnabled() const { return _enabled && _awoken && _objectActive && IsAlive(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Delivered to every behaviour of both objects of a trigger pair, enabled or not.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // Runs the routine to its first wait before returning; the routine dies with this behaviour's object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    friend class Runtime;
    friend class RoutineScheduler;
    friend class GameObject;
    friend class BehaviourLists;
    void EngineAwake() override;
    void EngineActivate() override;
    void EngineDeactivate() override;
    void EngineDestroy() override;

    bool _enabled = true;
    bool _started = false;
    bool _enableCalled = false;                // OnEnable ran and OnDisable has not run since
    int _startSlot = -1;                       // index in the runtime's list of behaviours awaiting Start
    std::uint32_t _firstRoutine = UINT32_MAX;  // the scheduler's list of this behaviour's routines
    std::uint8_t _callbacks = kAllCallbacks;   // set from the type by GameObject::AddComponent
    int _listSlots[4] = {-1, -1, -1, -1};      // indices in the runtime's BehaviourLists
};

// A type keeps Behaviour's own callback when naming it in T still gives Behaviour's member; a callback T
// declares (even one it hides) gives another type or none.
inline Behaviour* Component::AsBehaviour() {
    return _isBehaviour ? static_cast<Behaviour*>(this) : nullptr;
}

namespace BehaviourCallbackDetail {
using Plain = void (Behaviour::*)();
using OfCollider = void (Behaviour::*)(Collider&);
template <typename T>
concept KeepsStart = requires {
    { &T::Start } -> std::same_as<Plain>;
};
template <typename T>
concept KeepsFixedUpdate = requires {
    { &T::FixedUpdate } -> std::same_as<Plain>;
};
template <typename T>
concept KeepsUpdate = requires {
    { &T::Update } -> std::same_as<Plain>;
};
template <typename T>
concept KeepsLateUpdate = requires {
    { &T::LateUpdate } -> std::same_as<Plain>;
};
template <typename T>
concept KeepsTriggerCallbacks = requires {
    { &T::OnTriggerEnter } -> std::same_as<OfCollider>;
    { &T::OnTriggerStay } -> std::same_as<OfCollider>;
    { &T::OnTriggerExit } -> std::same_as<OfCollider>;
};
}  // namespace BehaviourCallbackDetail

template <typename T>
constexpr std::uint8_t Behaviour::CallbacksOf() {
    using namespace BehaviourCallbackDetail;
    return static_cast<std::uint8_t>(
        (KeepsStart<T> ? 0 : kStartCallback) | (KeepsFixedUpdate<T> ? 0 : kFixedUpdateCallback) |
        (KeepsUpdate<T> ? 0 : kUpdateCallback) | (KeepsLateUpdate<T> ? 0 : kLateUpdateCallback) |
        (KeepsTriggerCallbacks<T> ? 0 : kTriggerCallbacks));
}

}  // namespace Engine
