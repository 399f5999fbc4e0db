// Overlap queries as a bare Bullet program does them well: the broadphase's AABB walk for candidates,
// then a GJK test of the probe against each candidate's convex shapes (compound children one by one).
// The other way, contactTest, runs the whole narrow phase per candidate and is several times slower; the
// benchmarks report it beside this one for the record.
#pragma once

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

namespace BenchBullet {

// True when the two convex shapes touch or overlap, margins included.
inline bool ConvexTouch(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                        const btTransform& poseB) {
    btGjkEpaSolver2::sResults result;
    if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, poseB.getOrigin() - poseA.getOrigin(), result))
        return result.distance <= a.getMargin() + b.getMargin();
    return result.status == btGjkEpaSolver2::sResults::Penetrating ||
           btGjkEpaSolver2::Penetration(&a, poseA, &b, poseB, poseB.getOrigin() - poseA.getOrigin(), result);
}

// True when one of the object's convex shapes touches the probe.
inline bool ObjectTouches(const btCollisionObject& object, const btConvexShape& probe,
                          const btTransform& probePose) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->isCompound()) {
        const auto& compound = *static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const btCollisionShape* child = compound.getChildShape(i);
            if (child->isConvex() && ConvexTouch(probe, probePose, *static_cast<const btConvexShape*>(child),
                                                 object.getWorldTransform() * compound.getChildTransform(i)))
                return true;
        }
        return false;
    }
    return shape->isConvex() && ConvexTouch(probe, probePose, *static_cast<const btConvexShape*>(shape),
                                            object.getWorldTransform());
}

// Counts the objects that `accept` lets through and whose shapes touch the probe.
template <typename Accept>
int CountOverlaps(btCollisionWorld& world, const btConvexShape& probe, const btTransform& pose,
                  Accept&& accept) {
    struct Visit final : btBroadphaseAabbCallback {
        const btConvexShape* probe;
        const btTransform* pose;
        Accept* accept;
        int count = 0;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if ((*accept)(*proxy, *object) && ObjectTouches(*object, *probe, *pose)) ++count;
            return true;
        }
    } visit;
    visit.probe = &probe;
    visit.pose = &pose;
    visit.accept = &accept;
    btVector3 aabbMin, aabbMax;
    probe.getAabb(pose, aabbMin, aabbMax);
    world.getBroadphase()->aabbTest(aabbMin, aabbMax, visit);
    return visit.count;
}

}  // namespace BenchBullet
