// Scene queries against the physics world of the current runtime: ray casts and sphere and box overlaps,
// each filtered by a layer mask and by whether trigger colliders count.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders: as ProjectSettings::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    Transform* transform = nullptr;  // the body's transform when there is a body, else the collider's
};

// A query as it was asked, for tools that replay a run's queries elsewhere (the benchmarks compare the
// runtime with bare Bullet doing the same work).
struct PhysicsQueryRecord {
    enum class Kind { Ray, RayAll, Sphere, Box };
    Kind kind = Kind::Ray;
    Vector3 position{0, 0, 0};  // ray origin or shape centre
    Vector3 vector{0, 0, 0};    // ray direction or box half extents
    Quaternion orientation = IdentityRotation();
    float size = 0;  // ray length or sphere radius
    int layerMask = -1;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The first hit along the ray within maxDistance; a ray that starts inside a collider does not hit it.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Writes the nearest hits into `results`; returns how many were written.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, int layerMask = AllLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the box (half extents along the rotated axes), in creation order.
    static std::vector<Collider*> OverlapBox(
        const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = IdentityRotation(),
        int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                  std::span<Collider*> results,
                                  const Quaternion& orientation = IdentityRotation(),
                                  int layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // While a log is set, every query appends its record to it; null stops. Costs one test per query
    // when unset.
    static void SetQueryLog(std::vector<PhysicsQueryRecord>* log);

    // Pushes transforms moved by code to the physics world now (queries and steps do it themselves).
    static void SyncTransforms();
    static Vector3 gravity();
};

}  // namespace Engine
