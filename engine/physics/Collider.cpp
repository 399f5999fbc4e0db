/*
 * Keeps a collider's presence in the physics world in line with its flags and life cycle.
 * Activation adds it, while deactivation, destruction and the destructor remove it. `_proxy` tells
 * whether it is in the world now, and the setters use it to skip work that has no simulation
 * object to act on.
 */
#include "engine/physics/Collider.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/World.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Collider, Component);

namespace {
// Null when there is no current runtime, so callers skip the world and change only their own
// fields.
detail::World* CurrentWorld() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->Get<PhysicsWorld>().world() : nullptr;
}
}  // namespace

Collider::~Collider() {
    if (_proxy)
        if (auto* world = CurrentWorld()) world->Remove(*this);
}

bool Collider::InWorldRequested() const {
    return _enabled && IsAwake() && IsAlive() && gameObject().activeInHierarchy();
}

void Collider::SetEnabled(bool enabled) {
    // Assigned before InWorldRequested runs, since that reads `_enabled`.
    if (_enabled == enabled) return;
    _enabled = enabled;
    auto* world = CurrentWorld();
    if (!world) return;
    if (InWorldRequested())
        world->Add(*this);
    else
        world->Remove(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    auto* world = _proxy ? CurrentWorld() : nullptr;
    // A trigger is its own simulation object and a solid collider may be part of a body: re-enter the world.
    if (world) world->Remove(*this);
    // Changed between Remove and Add, so the world removes the collider under its old flag and
    // adds it under the new one.
    _isTrigger = isTrigger;
    if (world && InWorldRequested()) world->Add(*this);
}

void Collider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (!_proxy) return;
    if (auto* world = CurrentWorld()) world->ShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // In the world the proxy's body is the answer, null meaning static; outside it the hierarchy
    // is searched.
    if (_proxy) return _proxy->body ? _proxy->body->rigidbody : nullptr;
    return GetComponentInParent<Rigidbody>();
}

void Collider::Reflect(Reflector& r) {
    Component::Reflect(r);
    r.Field("enabled", _enabled);
    r.Field("isTrigger", _isTrigger);
    r.Field("center", _center);
}

void Collider::EngineActivate() {
    if (!_enabled) return;
    if (auto* world = CurrentWorld()) world->Add(*this);
}

void Collider::EngineDeactivate() {
    if (auto* world = CurrentWorld()) world->Remove(*this);
}

void Collider::EngineDestroy() {
    if (auto* world = CurrentWorld()) world->Remove(*this);
}

void Collider::EngineMarkedDestroyed() {
    if (auto* world = CurrentWorld()) world->Remove(*this);
}

}  // namespace Engine
