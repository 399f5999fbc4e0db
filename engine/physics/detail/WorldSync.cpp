// The step of the physics world and the syncing around it: transforms moved by code are pushed in,
// awake dynamic bodies are pulled out, and the trigger pairs are tracked.
#include <algorithm>

#include "engine/data/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/GameObject.h"

namespace Engine::detail {

void World::Step(float dt) {
    if (dt != _stepLength) {
        // Drag is converted for the step length.
        _stepLength = dt;
        for (auto& body : _bodies)
            if (body)
                body->body->setDamping(BulletDamping(body->rigidbody->_drag, dt),
                                       BulletDamping(body->rigidbody->_angularDrag, dt));
    }
    RefreshProjectSettings();
    ApplyMoves();
    Sync();
    ApplyForces();
    _moved.clear();
    // One step of exactly dt: no sub-steps, no interpolated poses.
    _world->stepSimulation(dt, 0, dt);
    Pull();
    SleepWoken();
    _tracker.Update(*_dispatcher);
}

void World::RefreshProjectSettings() {
    const ProjectSettings& settings = ProjectSettings::Current();
    if (settings.gravity != _gravity) {
        _gravity = settings.gravity;
        _world->setGravity(ToBullet(_gravity));
        // Bullet only updates awake bodies; sleeping ones would wake with the old gravity.
        for (auto& body : _bodies)
            if (body && body->rigidbody->_useGravity && !body->kinematic)
                body->body->setGravity(ToBullet(_gravity));
    }
    if (settings.collisionMasks != _masks) {
        _masks = settings.collisionMasks;
        for (auto& body : _bodies)
            if (body && body->inWorld) Readd(*body->body, body->layer, true);
        for (auto& collider : _colliders)
            if (collider && collider->object) {
                Readd(*collider->object, collider->layer, false);
                Wake(*collider);
            }
    }
}

void World::Sync() {
    if (const std::uint64_t layers = GameObject::LayerVersion(); layers != _syncedLayers) {
        RefreshLayers();
        _syncedLayers = layers;
    }
    const std::uint64_t hierarchy = Transform::HierarchyVersion();
    const bool reparented = hierarchy != _syncedHierarchy;
    _syncedHierarchy = hierarchy;
    if (_dirtyBodies.empty() && Transform::ChangedWatched().empty()) return;
    // The lists skip their holes; closing them moves every entry, so it waits until they are many.
    if (_holes * 8 > _bodies.size() + _colliders.size()) Compact();
    PushChanged(reparented);
    _retiredShapes.clear();
}

// Only the bodies to rebuild and what uses a transform that changed since the last sync, bodies then
// colliders, each in creation order, so that Bullet sees the updates in an order independent of how the
// transforms were moved. A change of parent moves every transform below it, so the colliders that may
// belong to another body now are among those listed. A version sums the changes up the hierarchy: each
// transform's is read once, here, and kept in its proxy for the rest of the sync.
void World::PushChanged(bool reparented) {
    _changedBodies.clear();
    _changedColliders.clear();
    for (const Transform* transform : Transform::ChangedWatched()) {
        const TransformWatchers* watchers = transform->watchRecord();
        if (!watchers) continue;
        const std::uint32_t version = transform->version();
        if (BodyProxy* body = watchers->body; body && version != body->version) {
            body->seenVersion = version;
            _changedBodies.push_back(body);
        }
        for (ColliderProxy* collider : watchers->colliders)
            if (reparented || version != collider->version) {
                collider->seenVersion = version;
                _changedColliders.push_back(collider);
            }
    }
    Transform::ClearChangedWatched();
    const auto bySlot = [](const auto* a, const auto* b) { return a->slot < b->slot; };
    std::sort(_changedColliders.begin(), _changedColliders.end(), bySlot);
    if (reparented) ReattachMoved(_changedColliders);
    for (BodyProxy* body : _dirtyBodies) body->seenVersion = body->transform->version();
    _changedBodies.insert(_changedBodies.end(), _dirtyBodies.begin(), _dirtyBodies.end());
    _dirtyBodies.clear();
    std::sort(_changedBodies.begin(), _changedBodies.end(), bySlot);
    _changedBodies.erase(std::unique(_changedBodies.begin(), _changedBodies.end()), _changedBodies.end());
    for (BodyProxy* body : _changedBodies) {
        if (body->shapeDirty)
            RebuildBody(*body);
        else if (body->seenVersion != body->version)
            PushBody(*body);
    }
    for (ColliderProxy* collider : _changedColliders)
        if (collider->object && collider->seenVersion != collider->version)
            PushOwnObject(*collider, collider->seenVersion);
}

// Moves each collider whose nearest body up the hierarchy is no longer the one it belongs to.
void World::ReattachMoved(const std::vector<ColliderProxy*>& colliders) {
    for (ColliderProxy* proxy : colliders) {
        if (FindBody(*proxy->collider) == proxy->body) continue;
        Detach(*proxy);
        Attach(*proxy);
    }
}

void World::Watch(BodyProxy& body) {
    TransformWatchers& watchers = _watchers[body.transform];
    watchers.body = &body;
    body.transform->SetWatchRecord(&watchers);
    body.transform->Watch();
}

void World::Watch(ColliderProxy& collider) {
    TransformWatchers& watchers = _watchers[collider.transform];
    watchers.colliders.push_back(&collider);
    collider.transform->SetWatchRecord(&watchers);
    collider.transform->Watch();
}

void World::Unwatch(const BodyProxy& body) {
    auto it = _watchers.find(body.transform);
    if (it == _watchers.end() || it->second.body != &body) return;
    it->second.body = nullptr;
    body.transform->Unwatch();
    if (it->second.colliders.empty()) {
        body.transform->SetWatchRecord(nullptr);
        _watchers.erase(it);
    }
}

void World::Unwatch(const ColliderProxy& collider) {
    auto it = _watchers.find(collider.transform);
    if (it == _watchers.end()) return;
    auto& list = it->second.colliders;
    auto found = std::find(list.begin(), list.end(), &collider);
    if (found == list.end()) return;
    list.erase(found);
    collider.transform->Unwatch();
    if (list.empty() && !it->second.body) {
        collider.transform->SetWatchRecord(nullptr);
        _watchers.erase(it);
    }
}

void World::RefreshLayers() {
    for (auto& body : _bodies) {
        if (!body) continue;
        int layer = body->rigidbody->gameObject().layer();
        if (layer == body->layer) continue;
        body->layer = layer;
        if (body->inWorld) Readd(*body->body, layer, true);
    }
    for (auto& collider : _colliders) {
        if (!collider) continue;
        int layer = collider->collider->gameObject().layer();
        if (layer == collider->layer) continue;
        collider->layer = layer;
        if (collider->object) {
            Readd(*collider->object, layer, false);
            Wake(*collider);
        } else if (collider->body) {
            MarkShapeDirty(*collider->body);  // recomputes the body's query layers
        }
    }
}

void World::RecordVersions(BodyProxy& body, std::uint32_t version) {
    body.version = version;
    for (ColliderProxy* part : body.parts)
        part->version = part->transform == body.transform ? version : part->transform->version();
}

bool World::RefreshPart(ColliderProxy& part, const btTransform& bodyPose) {
    // True when the part's shape or its place in the body changed: the body needs a rebuild. Size and
    // centre changes rebuild anyway, so the shape changes only with the scale. A part on the body's own
    // transform keeps its place: comparing world poses there would take float rounding far from the
    // origin for a move.
    if (!NearlySameScale(part.transform->lossyScale(), part.scale)) return true;
    if (part.transform != part.body->transform &&
        !NearlyEqual(bodyPose.inverse() * PoseOf(*part.collider), part.local))
        return true;
    part.version = part.seenVersion;
    return false;
}

void World::PushBody(BodyProxy& proxy) {
    if (!proxy.inWorld) {  // out of Bullet: its rebuild on entering reads the transform
        RecordVersions(proxy, proxy.seenVersion);
        return;
    }
    const btTransform bodyPose = PoseOf(proxy.rigidbody->transform());
    for (ColliderProxy* part : proxy.parts) {
        part->seenVersion =
            part->transform == proxy.transform ? proxy.seenVersion : part->transform->version();
        if (part->seenVersion != part->version && RefreshPart(*part, bodyPose)) {
            RebuildBody(proxy);
            return;
        }
    }
    // A transform set by code is a teleport: no sweep, and a kinematic body gets no velocity from it.
    const btTransform pose = proxy.centerFrameIsIdentity ? bodyPose : bodyPose * proxy.centerFrame;
    btRigidBody& body = *proxy.body;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    proxy.motion.pose = pose;
    if (!proxy.kinematic) body.activate(true);
    _world->updateSingleAabb(&body);
    RecordVersions(proxy, proxy.seenVersion);
}

void World::PushOwnObject(ColliderProxy& proxy, std::uint32_t version) {
    if (!NearlySameScale(proxy.transform->lossyScale(), proxy.scale)) RebuildShape(proxy);
    proxy.object->setWorldTransform(PoseOf(*proxy.collider));
    _world->updateSingleAabb(proxy.object.get());
    Wake(proxy);
    proxy.version = version;
}

void World::ApplyMoves() {
    for (BodyProxy* proxy : _pending) {
        Rigidbody& rigidbody = *proxy->rigidbody;
        if (!rigidbody._movePosition && !rigidbody._moveRotation) continue;
        Transform& transform = rigidbody.transform();
        const Vector3 position = rigidbody._movePosition.value_or(transform.position());
        const Quaternion rotation = rigidbody._moveRotation.value_or(transform.rotation());
        rigidbody._movePosition.reset();
        rigidbody._moveRotation.reset();
        transform.SetPositionAndRotation(position, rotation);
        if (!proxy->kinematic || !proxy->inWorld || proxy->shapeDirty) continue;  // the sync teleports it
        // Only the target pose goes in: the step derives the kinematic body's velocity from the move.
        const btTransform pose = ToBullet(position, rotation) * proxy->centerFrame;
        proxy->motion.pose = pose;
        proxy->body->setWorldTransform(pose);
        RecordVersions(*proxy, proxy->transform->version());
    }
}

void World::ApplyForces() {
    for (BodyProxy* proxy : _pending) {
        proxy->pendingInList = false;
        Rigidbody& rigidbody = *proxy->rigidbody;
        if (!proxy->kinematic && proxy->inWorld) {
            btRigidBody& body = *proxy->body;
            if (rigidbody._pendingVelocityChange != Vector3(0))
                body.setLinearVelocity(body.getLinearVelocity() +
                                       ToBullet(rigidbody._pendingVelocityChange) * body.getLinearFactor());
            if (rigidbody._pendingForce != Vector3(0))
                body.applyCentralForce(ToBullet(rigidbody._pendingForce));
            body.activate(true);
        }
        rigidbody._pendingForce = Vector3(0);
        rigidbody._pendingVelocityChange = Vector3(0);
    }
    _pending.clear();
}

void World::Pull() {
    for (BodyProxy* proxy : _moved) {
        const btTransform pose = proxy->centerFrameIsIdentity
                                     ? proxy->motion.pose
                                     : proxy->motion.pose * proxy->centerFrame.inverse();
        proxy->rigidbody->transform().SetPositionAndRotation(FromBullet(pose.getOrigin()),
                                                             FromBullet(pose.getRotation()));
        RecordVersions(*proxy, proxy->transform->version());
    }
    _moved.clear();
}

void World::SleepWoken() {
    for (ColliderProxy* proxy : _woken) {
        proxy->woken = false;
        if (proxy->object) proxy->object->forceActivationState(ISLAND_SLEEPING);
    }
    _woken.clear();
}

}  // namespace Engine::detail
