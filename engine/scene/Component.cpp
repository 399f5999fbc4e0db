/*
 * Forwards name, tag and transform to the owning object, so these work only once the component is
 * attached, not in its constructor. Behaviour turns the runtime's life-cycle steps into user
 * callbacks, with _enableCalled pairing each OnDisable with an earlier OnEnable. Routines are
 * handed to the current runtime's scheduler.
 */
#include "engine/scene/Component.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/GameObject.h"

namespace Engine {

Component::~Component() {
    // The derived parts are already gone here, so the index relies on the type id and slot stored
    // at registration, not on the dynamic type.
    ComponentIndex::Unregister(*this);
}

Transform& Component::transform() const {
    return _gameObject->transform();
}
const std::string& Component::name() const {
    return _gameObject->name();
}
void Component::SetName(std::string name) {
    _gameObject->SetName(std::move(name));
}
const std::string& Component::tag() const {
    return _gameObject->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return _gameObject->CompareTag(tag);
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is stored first, because EngineActivate reads it.
    Runtime::Current().EnabledChanged(*this);
}

void Behaviour::EngineAwake() {
    Awake();
}

void Behaviour::EngineActivate() {
    if (!_enabled || _enableCalled) return;
    // Set before the callback, so a nested activation does not call OnEnable twice and a
    // deactivation from inside OnEnable still reaches OnDisable.
    _enableCalled = true;
    OnEnable();
}

void Behaviour::EngineDeactivate() {
    // Tests _enableCalled rather than _enabled, which SetEnabled(false) has already cleared by the
    // time the runtime is told.
    if (!_enableCalled) return;
    _enableCalled = false;
    OnDisable();
}

void Behaviour::EngineDestroy() {
    OnDestroy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Runtime::Current().routines().Start(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
    Runtime::Current().routines().Stop(*this, handle);
}
void Behaviour::StopAllRoutines() {
    Runtime::Current().routines().StopAll(*this);
}

}  // namespace Engine
