// Ray casts and overlap queries of the physics world, filtered per collider by layer and trigger flag.
#include <algorithm>
#include <cmath>

#include "engine/data/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Transform.h"

namespace Engine::detail {

namespace {
// Rays longer than this are cut: Bullet's ray test needs a finite end point.
constexpr float kLongestRay = 1e6f;

// A collider passes when its layer's bit is in the mask and it is either no trigger or triggers
// are wanted. With only bit 3 set in the mask, a collider on layer 3 can pass and one on layer 4
// cannot.
bool ColliderPasses(const ColliderProxy& proxy, std::uint32_t mask, bool hitTriggers) {
    return (LayerBit(proxy.layer) & mask) != 0 && (hitTriggers || !proxy.trigger);
}

// Cheap test on the Bullet object before its shapes are looked at.
bool ObjectPasses(const btCollisionObject* object, std::uint32_t mask, bool hitTriggers) {
    // The user pointer leads from a Bullet object back to its record: a body, or a collider that
    // has an object of its own. Objects without a record never match a query.
    auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (!info) return false;
    // A body may carry colliders on several layers, so this only asks whether its combined query
    // layers meet the mask. The trigger flag is not looked at here; callers must still run
    // ColliderPasses on the part they find.
    if (info->body) return (info->body->queryLayers & mask) != 0;
    return ColliderPasses(*info->collider, mask, hitTriggers);
}

void Fill(RaycastHit& hit, const ColliderProxy& proxy, const btVector3& point, const btVector3& normal,
          float distance) {
    hit.point = FromBullet(point);
    // A zero normal is passed on as it is, because normalizing it would divide by zero.
    hit.normal = FromBullet(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    hit.collider = proxy.collider;
    hit.rigidbody = proxy.body ? proxy.body->rigidbody : nullptr;
    // A collider that belongs to a body reports the body's transform, which may be a parent of the
    // collider's own.
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &proxy.collider->transform();
}

struct RayFilter {
    std::uint32_t mask;
    bool hitTriggers;
};

// Keeps the nearest hit that passes the filter. Rejected hits leave the closest fraction alone, so
// a filtered collider in front does not hide one behind it.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    RayFilter filter;
    ColliderProxy* hitProxy = nullptr;
    btVector3 normal{0, 0, 0};

    explicit ClosestRay(RayFilter f) : filter(f) {}
    // Replaces Bullet's own group and mask test, so what a ray hits depends on the query's layer
    // mask and not on which layers collide with each other.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter.mask,
                            filter.hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet reports the child's index in the triangle index. Without
        // shape info -1 is passed, which ColliderOf accepts wherever the index isn't needed.
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* proxy = World::ColliderOf(result.m_collisionObject, child);
        // At equal fractions the hit found first stays.
        if (!proxy || !ColliderPasses(*proxy, filter.mask, filter.hitTriggers) ||
            result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // Lowering this fraction also shortens the rest of the search, since Bullet skips whatever
        // lies farther along the ray.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hitProxy = proxy;
        // A normal in the object's local space needs only the rotation of its pose, not the
        // position.
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

// Records every hit that passes the filter, in the order Bullet finds them; RaycastAll sorts them
// afterwards.
struct AllRays final : btCollisionWorld::RayResultCallback {
    using Hit = World::RayHitRecord;
    RayFilter filter;
    // Not owned; the vector must outlive the ray test.
    std::vector<Hit>* hits;

    AllRays(RayFilter f, std::vector<Hit>* out) : filter(f), hits(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter.mask,
                            filter.hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* proxy = World::ColliderOf(result.m_collisionObject, child);
        if (!proxy || !ColliderPasses(*proxy, filter.mask, filter.hitTriggers)) return m_closestHitFraction;
        m_collisionObject = result.m_collisionObject;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        hits->push_back(Hit{proxy, result.m_hitFraction, normal});
        // Returning the hit's own fraction here, or storing it as the closest, would cut off the
        // colliders behind it.
        return m_closestHitFraction;  // keep looking: every hit counts
    }
};
}  // namespace

// Resolves in three steps: an object with its own collider gives that one, a body whose shape is
// not its compound gives its first part, and a compound gives the part at the child index. This
// relies on the parts and the compound's children being in the same order.
ColliderProxy* World::ColliderOf(const btCollisionObject* object, int childIndex) {
    auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    const BodyProxy& body = *info->body;
    if (body.parts.empty()) return nullptr;
    if (body.body->getCollisionShape() != body.compound.get()) return body.parts[0];
    // Covers the -1 passed when a hit came without shape info.
    if (childIndex < 0 || childIndex >= static_cast<int>(body.parts.size())) return nullptr;
    return body.parts[static_cast<size_t>(childIndex)];
}

bool World::HitTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    // Reached only for UseGlobal, and read on each query, so a changed setting applies to the next
    // one.
    return ProjectSettings::Current().queriesHitTriggers;
}

bool World::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too. A refused ray returns before the
    // sync and leaves the hit untouched.
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    // Transforms moved since the last step or query must reach Bullet first, or the ray would test
    // old poses.
    Sync();
    const float distance = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(origin);
    // Dividing by the length makes the distance independent of the direction's scale: direction
    // (0, 0, 5) with distance 10 ends 10 units along z, not 50.
    const btVector3 to = ToBullet(origin + direction / length * distance);
    ClosestRay callback(RayFilter{FromBulletFilter(layerMask), HitTriggers(triggers)});
    _world->rayTest(from, to, callback);
    if (!callback.hitProxy) return false;
    const btScalar fraction = callback.m_closestHitFraction;
    // The fraction runs from 0 to 1 over the cut length, so 0.25 on a ray of 40 is a hit at
    // distance 10.
    Fill(hit, *callback.hitProxy, from.lerp(to, fraction), callback.normal, fraction * distance);
    return true;
}

int World::RaycastAll(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                      std::vector<RaycastHit>* all, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // Cleared before the arguments are checked, so a refused ray leaves an empty list and not the
    // previous hits.
    if (all) all->clear();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return 0;
    Sync();
    const float distance = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction / length * distance);
    _rayHits.clear();
    AllRays callback(RayFilter{FromBulletFilter(layerMask), HitTriggers(triggers)}, &_rayHits);
    _world->rayTest(from, to, callback);
    // Nearest first, with instance IDs deciding ties, so the order does not depend on how Bullet
    // walks its trees.
    std::sort(_rayHits.begin(), _rayHits.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.proxy->collider->GetInstanceID() < b.proxy->collider->GetInstanceID();
    });
    size_t written = 0;
    for (const auto& h : _rayHits) {
        RaycastHit hit;
        Fill(hit, *h.proxy, from.lerp(to, h.fraction), h.normal, h.fraction * distance);
        if (all) all->push_back(hit);
        // As the hits are sorted, a span that is too small keeps the nearest ones. With five hits
        // and room for two, the result is 2, or 5 when the growing list is given as well.
        if (written < results.size()) results[written++] = hit;
    }
    return all ? static_cast<int>(all->size()) : static_cast<int>(written);
}

template <typename Test>
void World::ForEachOverlapCandidate(const btVector3& aabbMin, const btVector3& aabbMax, std::uint32_t mask,
                                    bool hitTriggers, Test&& test) {
    // Gathers the objects whose bounding boxes touch the volume before any exact test runs.
    // Matches are appended to _found, which the caller has to clear first.
    struct Collector final : btDbvt::ICollide {
        explicit Collector(std::vector<btCollisionObject*>* o) : out(o) {}
        std::vector<btCollisionObject*>* out;
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
    } collector(&_candidates);
    _candidates.clear();
    const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // The broadphase keeps its proxies in two trees, one for those that moved recently and one for
    // those at rest, so both must be searched.
    for (btDbvt& set : _broadphase->m_sets)
        set.collideTVNoStackAlloc(set.m_root, volume, _nodeStack, collector);
    for (btCollisionObject* object : _candidates) {
        if (!ObjectPasses(object, mask, hitTriggers)) continue;
        auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
        if (info->collider) {
            if (test(*info->collider, object->getWorldTransform()))
                _found.push_back(info->collider->collider);
            continue;
        }
        const BodyProxy& body = *info->body;
        // Only a compound has child transforms; otherwise the part's shape is the body's shape and
        // shares its pose.
        const bool compound = body.body->getCollisionShape() == body.compound.get();
        for (size_t i = 0; i < body.parts.size(); ++i) {
            const ColliderProxy& part = *body.parts[i];
            if (!ColliderPasses(part, mask, hitTriggers)) continue;
            // The child transform is relative to the body: without rotation, a body at x = 10 with
            // a child at x = 2 tests the part at x = 12.
            btTransform pose =
                compound ? object->getWorldTransform() * body.compound->getChildTransform(static_cast<int>(i))
                         : object->getWorldTransform();
            if (test(part, pose)) _found.push_back(part.collider);
        }
    }
}

// Sorts by instance ID for a repeatable order, which also puts duplicates side by side for the
// removal. A given list receives everything and the span is then ignored; otherwise the span gets
// as many as fit, lowest IDs first.
int World::FinishOverlap(std::span<Collider*> results, std::vector<Collider*>* all) {
    std::sort(_found.begin(), _found.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    _found.erase(std::unique(_found.begin(), _found.end()), _found.end());
    if (all) {
        all->assign(_found.begin(), _found.end());
        return static_cast<int>(_found.size());
    }
    const size_t count = std::min(results.size(), _found.size());
    std::copy_n(_found.begin(), count, results.begin());
    return static_cast<int>(count);
}

int World::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                         std::vector<Collider*>* all, int layerMask, QueryTriggerInteraction triggers) {
    _found.clear();
    if (all) all->clear();
    // Refuses negative and NaN radii; zero is allowed.
    if (!(radius >= 0)) return 0;
    Sync();
    const btVector3 origin = ToBullet(center);
    const btVector3 extent(radius, radius, radius);
    ForEachOverlapCandidate(origin - extent, origin + extent, FromBulletFilter(layerMask),
                            HitTriggers(triggers),
                            [&](const ColliderProxy& proxy, const btTransform& shapePose) {
                                return SphereOverlaps(origin, radius, proxy.shapeDesc, shapePose);
                            });
    return FinishOverlap(results, all);
}

int World::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                      std::span<Collider*> results, std::vector<Collider*>* all, int layerMask,
                      QueryTriggerInteraction triggers) {
    _found.clear();
    if (all) all->clear();
    Sync();
    // Negative extents count by their size and flat ones get a minimal thickness: (-2, 0, 1)
    // becomes (2, 0.000001, 1).
    const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-6f));
    // The box is a reused member, so its size must be set before its bounds are taken and before
    // the exact tests, which use the same box.
    _queryBox.setImplicitShapeDimensions(ToBullet(half));
    const btTransform pose(ToBullet(glm::normalize(orientation)), ToBullet(center));
    btVector3 aabbMin, aabbMax;
    _queryBox.getAabb(pose, aabbMin, aabbMax);
    ForEachOverlapCandidate(
        aabbMin, aabbMax, FromBulletFilter(layerMask), HitTriggers(triggers),
        [&](const ColliderProxy& proxy, const btTransform& shapePose) {
            // The cast is unchecked: every collider's shape has to be a convex Bullet shape.
            return ConvexOverlap(_queryBox, pose, *static_cast<btConvexShape*>(proxy.shape.get()), shapePose);
        });
    return FinishOverlap(results, all);
}

}  // namespace Engine::detail
