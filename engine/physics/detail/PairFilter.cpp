/*
 * Settles overlapping pairs by mask bits first, then by the ObjectInfo behind each Bullet object,
 * resolved to its owning body.
 */
#include "engine/physics/detail/PairFilter.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/Proxies.h"

namespace Engine::detail {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    // Both directions must agree: group 2, mask 1 against group 1, mask 1 fails, since 2 & 1 is 0.
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
        return false;
    auto* info0 =
        static_cast<ObjectInfo*>(static_cast<btCollisionObject*>(proxy0->m_clientObject)->getUserPointer());
    auto* info1 =
        static_cast<ObjectInfo*>(static_cast<btCollisionObject*>(proxy1->m_clientObject)->getUserPointer());
    // An object without a record is judged by its masks alone.
    if (!info0 || !info1) return true;
    // With body null, collider must be set; a static collider then yields null.
    BodyProxy* body0 = info0->body ? info0->body : info0->collider->body;
    BodyProxy* body1 = info1->body ? info1->body : info1->collider->body;
    // Colliders of one body never pair: an attack range does not report its own character.
    if (body0 && body0 == body1) return false;
    const bool trigger0 = info0->collider && info0->collider->trigger;
    const bool trigger1 = info1->collider && info1->collider->trigger;
    // A kinematic body is enough here, unlike for solid pairs below.
    if (trigger0 || trigger1) return body0 || body1;
    const bool dynamic0 = info0->body && !info0->body->kinematic;
    const bool dynamic1 = info1->body && !info1->body->kinematic;
    return dynamic0 || dynamic1;
}

}  // namespace Engine::detail
