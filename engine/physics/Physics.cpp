/*
 * Static front for scene queries: each one is first offered to the optional query log, then passed
 * to the current runtime's detail::World, which does the search. The overloads that return a
 * vector and the NonAlloc ones share the same world call and differ only in where the results go.
 * Gravity is read from the project settings, not from the world.
 */
#include "engine/physics/Physics.h"

#include "engine/data/ProjectSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/World.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {
// Uses Runtime::Current with no null test, unlike the colliders' TryCurrent, so a current runtime
// is a precondition of every query here.
detail::World& World() {
    return Runtime::Current().Get<PhysicsWorld>().world();
}

// Not owned: the caller's vector must outlive its use here, until SetQueryLog is given null or
// another vector.
std::vector<PhysicsQueryRecord>* g_queryLog = nullptr;

// `vector` and `size` change meaning with the kind, so each caller fills what its shape needs and
// passes zero or the identity rotation for the rest.
void Record(PhysicsQueryRecord::Kind kind, const Vector3& position, const Vector3& vector,
            const Quaternion& orientation, float size, int layerMask, QueryTriggerInteraction triggers) {
    if (g_queryLog) g_queryLog->push_back({kind, position, vector, orientation, size, layerMask, triggers});
}
}  // namespace

void Physics::SetQueryLog(std::vector<PhysicsQueryRecord>* log) {
    g_queryLog = log;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // Logged before the query runs, so a ray that hits nothing is recorded too.
    Record(PhysicsQueryRecord::Kind::Ray, origin, direction, IdentityRotation(), maxDistance, layerMask,
           triggers);
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    Record(PhysicsQueryRecord::Kind::Ray, origin, direction, IdentityRotation(), maxDistance, layerMask,
           triggers);
    // The world call needs somewhere to write its hit; this overload drops it and keeps only the
    // yes or no.
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    Record(PhysicsQueryRecord::Kind::RayAll, origin, direction, IdentityRotation(), maxDistance, layerMask,
           triggers);
    std::vector<RaycastHit> hits;
    // An empty span with a vector selects the growing output; RaycastNonAlloc passes the reverse,
    // its span and a null vector.
    World().RaycastAll(origin, direction, {}, &hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Recorded as RayAll, the same as RaycastAll. The size of `results` is not part of the record,
    // so a replay cannot tell how many hits the caller had room for.
    Record(PhysicsQueryRecord::Kind::RayAll, origin, direction, IdentityRotation(), maxDistance, layerMask,
           triggers);
    return World().RaycastAll(origin, direction, results, nullptr, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // A sphere has no direction, so `vector` is zero and the radius travels in `size`.
    Record(PhysicsQueryRecord::Kind::Sphere, center, {0, 0, 0}, IdentityRotation(), radius, layerMask,
           triggers);
    std::vector<Collider*> found;
    World().OverlapSphere(center, radius, {}, &found, layerMask, triggers);
    return found;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    Record(PhysicsQueryRecord::Kind::Sphere, center, {0, 0, 0}, IdentityRotation(), radius, layerMask,
           triggers);
    return World().OverlapSphere(center, radius, results, nullptr, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    // The half extents take the place of a ray's direction, and `size` stays 0 because a box does
    // not use it.
    Record(PhysicsQueryRecord::Kind::Box, center, halfExtents, orientation, 0, layerMask, triggers);
    std::vector<Collider*> found;
    World().OverlapBox(center, halfExtents, orientation, {}, &found, layerMask, triggers);
    return found;
}

// `results` comes before `orientation` here, so that the orientation can keep its default; the
// world call takes them in the opposite order.
int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                std::span<Collider*> results, const Quaternion& orientation, int layerMask,
                                QueryTriggerInteraction triggers) {
    Record(PhysicsQueryRecord::Kind::Box, center, halfExtents, orientation, 0, layerMask, triggers);
    return World().OverlapBox(center, halfExtents, orientation, results, nullptr, layerMask, triggers);
}

void Physics::SyncTransforms() {
    World().Sync();
}

Vector3 Physics::gravity() {
    return ProjectSettings::Current().gravity;
}

}  // namespace Engine
