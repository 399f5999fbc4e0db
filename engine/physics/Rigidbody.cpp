/*
 * Holds a body's settings and requests and passes them to its Bullet body while it has one.
 * Setters store the value first, then notify the world if `_proxy` is set. Forces and moves are
 * not applied here: they collect in pending fields, and ForcesPending tells the world that there
 * is something to pick up. Velocities, waking and sleeping act on the Bullet body directly.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Transform.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Rigidbody, Component);

namespace {
detail::World* CurrentWorld() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->Get<PhysicsWorld>().world() : nullptr;
}
// SetMass raises zero and negative masses to this, which keeps the Impulse division in AddForce
// finite for ordinary forces.
constexpr float kMinimumMass = 1e-7f;
}  // namespace

Rigidbody::~Rigidbody() {
    if (_proxy)
        if (auto* world = CurrentWorld()) world->Remove(*this);
}

void Rigidbody::SettingsChanged() {
    // Out of the world there is nothing to update; the fields already hold the new values.
    if (!_proxy) return;
    if (auto* world = CurrentWorld()) world->SettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    _mass = std::max(mass, kMinimumMass);
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) return;
    _useGravity = useGravity;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.f);
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.f);
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    SettingsChanged();
}

Vector3 Rigidbody::velocity() const {
    // The simulation changes the velocity as it steps, so Bullet's value counts while a body
    // exists and the stored one otherwise.
    return _proxy ? detail::FromBullet(_proxy->body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    _velocity = velocity;
    if (!_proxy) return;
    btRigidBody& body = *_proxy->body;
    // Bullet's linear factor scales each axis, so a blocked axis gets no speed: (3, 2, 1) with
    // factor (1, 0, 1) becomes (3, 0, 1).
    body.setLinearVelocity(detail::ToBullet(velocity) * body.getLinearFactor());
    // Setting a velocity does not wake a Bullet body by itself. The kinematic test is needed
    // because activate(true) forces the wake-up even on kinematic bodies; a zero velocity leaves a
    // sleeper asleep.
    if (!_isKinematic && velocity != Vector3(0)) body.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return _proxy ? detail::FromBullet(_proxy->body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    _angularVelocity = velocity;
    if (!_proxy) return;
    btRigidBody& body = *_proxy->body;
    body.setAngularVelocity(detail::ToBullet(velocity) * body.getAngularFactor());
    if (!_isKinematic && velocity != Vector3(0)) body.activate(true);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Only one target is kept, so a later call replaces an earlier one that is still pending.
    _movePosition = position;
    if (auto* world = CurrentWorld(); world && _proxy) world->ForcesPending(*this);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // Normalized because a rotation must be a unit quaternion, and callers may pass one that has
    // drifted or was scaled.
    _moveRotation = glm::normalize(rotation);
    if (auto* world = CurrentWorld(); world && _proxy) world->ForcesPending(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Calls add up in two sums, one of forces and one of velocity changes, using the mass at the
    // time of the call. With mass 2, an Acceleration of 3 adds a force of 6, and an Impulse of 3
    // adds a velocity change of 1.5.
    switch (mode) {
        case ForceMode::Force:
            _pendingForce += force;
            break;
        case ForceMode::Acceleration:
            _pendingForce += force * _mass;
            break;
        case ForceMode::Impulse:
            _pendingVelocityChange += force / _mass;
            break;
        case ForceMode::VelocityChange:
            _pendingVelocityChange += force;
            break;
    }
    if (auto* world = CurrentWorld(); world && _proxy) world->ForcesPending(*this);
}

bool Rigidbody::IsSleeping() const {
    // Only ISLAND_SLEEPING counts; a body that Bullet merely wants to deactivate is still awake.
    // Bodies out of the world and kinematic ones report false.
    return _proxy && !_isKinematic && _proxy->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (_proxy && !_isKinematic) _proxy->body->activate(true);
}

void Rigidbody::Sleep() {
    if (!_proxy || _isKinematic) return;
    btRigidBody& body = *_proxy->body;
    // Both velocities are cleared first, so the body does not carry on with its old motion when
    // something wakes it.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::Reflect(Reflector& r) {
    Component::Reflect(r);
    // Covers the settings only: velocities, pending forces and move targets are left out.
    r.Field("mass", _mass);
    r.Field("drag", _drag);
    r.Field("angularDrag", _angularDrag);
    r.Field("useGravity", _useGravity);
    r.Field("isKinematic", _isKinematic);
    r.Field("constraints", _constraints);
}

void Rigidbody::EngineActivate() {
    // Unlike a collider, a body has no enabled flag to test, so activation alone adds it.
    if (auto* world = CurrentWorld()) world->Add(*this);
}

void Rigidbody::EngineDeactivate() {
    if (auto* world = CurrentWorld()) world->Remove(*this);
}

void Rigidbody::EngineDestroy() {
    if (auto* world = CurrentWorld()) world->Remove(*this);
}

void Rigidbody::EngineMarkedDestroyed() {
    if (auto* world = CurrentWorld()) world->Remove(*this);
}

}  // namespace Engine
