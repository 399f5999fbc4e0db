// Bullet shapes from collider descriptions, world poses of colliders and transforms, the convex overlap
// test the queries use and the touch test of trigger pairs.
#pragma once

#include <memory>

#include <btBulletCollisionCommon.h>

#include "engine/physics/Collider.h"

namespace Engine {
class Transform;
}

namespace Engine::detail {

std::unique_ptr<btCollisionShape> CreateShape(const ShapeDescription& description);
// Position and rotation of a transform (its scale goes into the shapes).
btTransform PoseOf(const Transform& transform);
// The pose of the collider's shape: its centre through the transform, the transform's rotation.
btTransform PoseOf(const Collider& collider);
bool NearlyEqual(const btTransform& a, const btTransform& b);
bool IsIdentity(const btTransform& pose);
// Scales equal up to the rounding that rotating a transform puts into its lossy scale.
bool NearlySameScale(const Vector3& a, const Vector3& b);
// True when a sphere touches or overlaps the described shape at the pose (exact, no Bullet margins).
bool SphereOverlaps(const btVector3& center, float radius, const ShapeDescription& shape,
                    const btTransform& pose);
// True when the two convex shapes touch, overlap or are at most `slack` apart.
bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB, btScalar slack = 0);
// True when two spheres, boxes or capsules are at most `slack` apart, measured on the shapes as Bullet's
// contacts see them (a box's corners rounded by its margin). A sphere on either side and a capsule with a
// box are measured directly; the other pairs go through ConvexOverlap.
bool ShapesTouch(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                 const btTransform& poseB, btScalar slack);

}  // namespace Engine::detail
