// The physics world behind PhysicsWorld and Physics: Bullet's dynamics world, the body and collider
// records in creation order, transform syncing in both directions, the step and the queries.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/IndexedPairCache.h"
#include "engine/physics/detail/PairFilter.h"
#include "engine/physics/detail/Proxies.h"
#include "engine/physics/detail/TriggerTracker.h"

namespace Engine {
class Transform;

// What uses a watched transform, so that a sync visits only the transforms that changed.
struct TransformWatchers {
    detail::BodyProxy* body = nullptr;
    std::vector<detail::ColliderProxy*> colliders;
};
}  // namespace Engine

namespace Engine::detail {

// Bullet's damping coefficient for a drag per second at the given step length.
float BulletDamping(float drag, float dt);

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Components entering and leaving the world.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void SettingsChanged(Rigidbody& body);
    void ForcesPending(Rigidbody& body);

    // One simulation step of exactly dt, then the trigger callbacks.
    void Step(float dt);
    // Pushes transforms moved by code; cheap when nothing moved.
    void Sync();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers);
    int RaycastAll(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                   std::vector<RaycastHit>* all, float maxDistance, int layerMask,
                   QueryTriggerInteraction triggers);
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                      std::vector<Collider*>* all, int layerMask, QueryTriggerInteraction triggers);
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                   std::span<Collider*> results, std::vector<Collider*>* all, int layerMask,
                   QueryTriggerInteraction triggers);

    void Clear();
    PhysicsStats Stats() const;
    btDiscreteDynamicsWorld& bullet() { return *_world; }
    // The collider a Bullet object and a compound child index stand for.
    static ColliderProxy* ColliderOf(const btCollisionObject* object, int childIndex);

    struct RayHitRecord {
        ColliderProxy* proxy;
        btScalar fraction;
        btVector3 normal;
    };

private:
    // Membership.
    BodyProxy* FindBody(Collider& collider) const;
    void Attach(ColliderProxy& proxy);
    void Detach(ColliderProxy& proxy);
    void AddOwnObject(ColliderProxy& proxy);
    void RemoveOwnObject(ColliderProxy& proxy);
    void AddToBullet(btCollisionObject& object, int layer, bool isBody);
    void Readd(btCollisionObject& object, int layer, bool isBody);
    void RebuildShape(ColliderProxy& proxy);
    void RebuildBody(BodyProxy& body);
    void ApplyBodySettings(BodyProxy& body);
    void WakeTouching(const btCollisionObject& object);
    void ClearContacts(const btCollisionObject& object);
    void Wake(ColliderProxy& proxy);
    void RetireShape(std::unique_ptr<btCollisionShape> shape);
    void MarkShapeDirty(BodyProxy& body);
    void Compact();

    // Syncing.
    void Watch(BodyProxy& body);
    void Watch(ColliderProxy& collider);
    void Unwatch(const BodyProxy& body);
    void Unwatch(const ColliderProxy& collider);
    void PushChanged(bool reparented);
    void ReattachMoved(const std::vector<ColliderProxy*>& colliders);
    void RefreshProjectSettings();
    void ApplyMoves();
    void ApplyForces();
    void Pull();
    void SleepWoken();
    void PushBody(BodyProxy& body);
    void PushOwnObject(ColliderProxy& proxy, std::uint32_t version);
    bool RefreshPart(ColliderProxy& part, const btTransform& bodyPose);
    void RecordVersions(BodyProxy& body, std::uint32_t version);
    void RefreshLayers();

    // Queries.
    template <typename Test>
    void ForEachOverlapCandidate(const btVector3& aabbMin, const btVector3& aabbMax, std::uint32_t mask,
                                 bool hitTriggers, Test&& test);
    int FinishOverlap(std::span<Collider*> results, std::vector<Collider*>* all);
    bool HitTriggers(QueryTriggerInteraction triggers) const;

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<ContactDispatcher> _dispatcher;
    std::unique_ptr<IndexedPairCache> _pairCache;  // outlives the broadphase that uses it
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    PairFilter _filter;
    TriggerTracker _tracker;

    std::vector<std::unique_ptr<BodyProxy>> _bodies;         // creation order; null where removed
    std::vector<std::unique_ptr<ColliderProxy>> _colliders;  // creation order; null where removed
    size_t _holes = 0;
    std::vector<BodyProxy*> _moved;    // awake dynamic bodies of the last step
    std::vector<BodyProxy*> _pending;  // bodies with forces or moves for the next step
    std::vector<ColliderProxy*> _woken;
    std::vector<BodyProxy*> _dirtyBodies;  // shapes or membership to rebuild in the next sync
    std::vector<std::unique_ptr<btCollisionShape>> _retiredShapes;  // freed after the next rebuild
    // The watchers of each watched transform; the transform points at its entry (nodes stay in place).
    std::unordered_map<const Transform*, TransformWatchers> _watchers;
    std::vector<BodyProxy*> _changedBodies;         // sync scratch
    std::vector<ColliderProxy*> _changedColliders;  // sync scratch

    std::uint64_t _syncedHierarchy = 0;
    std::uint64_t _syncedLayers = 0;
    std::array<std::uint32_t, 32> _masks{};
    Vector3 _gravity{0, 0, 0};
    float _stepLength = 0.02f;

    // Query scratch, reused.
    btBoxShape _queryBox{btVector3(1, 1, 1)};
    btAlignedObjectArray<const btDbvtNode*> _nodeStack;
    std::vector<btCollisionObject*> _candidates;
    std::vector<Collider*> _found;
    std::vector<RayHitRecord> _rayHits;
};

}  // namespace Engine::detail
