// Components live on a GameObject; Behaviour adds the enabled flag and the life-cycle callbacks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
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
    int _runtimeSlot = -1;  // index in the runtime's behaviour list
    int _typeId = -1;       // ComponentIndex's id of the dynamic type, once registered
    int _indexSlot = -1;    // index in ComponentIndex's list of that type
};

// A component with `enabled`, the per-frame callbacks and hosted routines.
class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, awake and not destroyed.
    bool isActiveAndEnabled() const;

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
    void EngineAwake() override;
    void EngineActivate() override;
    void EngineDeactivate() override;
    void EngineDestroy() override;

    bool _enabled = true;
    bool _started = false;
    bool _enableCalled = false;                // OnEnable ran and OnDisable has not run since
    int _startSlot = -1;                       // index in the runtime's list of behaviours awaiting Start
    std::uint32_t _firstRoutine = UINT32_MAX;  // the scheduler's list of this behaviour's routines
};

}  // namespace Engine
