#include "engine/physics/Physics.h"

#include "engine/data/ProjectSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/World.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {
detail::World& World() {
    return Runtime::Current().Get<PhysicsWorld>().world();
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    World().RaycastAll(origin, direction, {}, &hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return World().RaycastAll(origin, direction, results, nullptr, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    World().OverlapSphere(center, radius, {}, &found, layerMask, triggers);
    return found;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    return World().OverlapSphere(center, radius, results, nullptr, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    World().OverlapBox(center, halfExtents, orientation, {}, &found, layerMask, triggers);
    return found;
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                std::span<Collider*> results, const Quaternion& orientation, int layerMask,
                                QueryTriggerInteraction triggers) {
    return World().OverlapBox(center, halfExtents, orientation, results, nullptr, layerMask, triggers);
}

void Physics::SyncTransforms() {
    World().Sync();
}

Vector3 Physics::gravity() {
    return ProjectSettings::Current().gravity;
}

}  // namespace Engine
