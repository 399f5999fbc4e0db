#include "engine/physics/detail/Shapes.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/detail/BulletConvert.h"
#include "engine/scene/Transform.h"

namespace Engine::detail {

namespace {
constexpr float kMinimumExtent = 1e-4f;
// Bullet keeps a box's margin inside its extents; thin boxes get a smaller one so their core stays valid.
constexpr float kBoxMargin = 0.04f;
}  // namespace

std::unique_ptr<btCollisionShape> CreateShape(const ShapeDescription& d) {
    switch (d.kind) {
        case ShapeDescription::Kind::Box: {
            btVector3 half(std::max(d.halfExtents.x, kMinimumExtent),
                           std::max(d.halfExtents.y, kMinimumExtent),
                           std::max(d.halfExtents.z, kMinimumExtent));
            auto box = std::make_unique<btBoxShape>(half);
            float margin = std::min(kBoxMargin, 0.5f * half[half.minAxis()]);
            box->setMargin(margin);
            return box;
        }
        case ShapeDescription::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(d.radius, kMinimumExtent));
        case ShapeDescription::Kind::Capsule: {
            float radius = std::max(d.radius, kMinimumExtent);
            float cylinder = std::max(0.f, d.height - 2.f * radius);
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMinimumExtent);
}

btTransform PoseOf(const Transform& transform) {
    return ToBullet(transform.position(), transform.rotation());
}

btTransform PoseOf(const Collider& collider) {
    const Transform& t = collider.transform();
    return ToBullet(t.TransformPoint(collider.center()), t.rotation());
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    constexpr btScalar kPosition = 1e-5f, kRotation = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kPosition * kPosition) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.f) <= kRotation;
}

bool IsIdentity(const btTransform& pose) {
    return NearlyEqual(pose, btTransform::getIdentity());
}

bool NearlySameScale(const Vector3& a, const Vector3& b) {
    constexpr float kRelative = 1e-5f;
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > kRelative * std::max(std::abs(a[i]), std::abs(b[i]))) return false;
    return true;
}

bool SphereOverlaps(const btVector3& center, float radius, const ShapeDescription& shape,
                    const btTransform& pose) {
    const btVector3 local = pose.invXform(center);
    switch (shape.kind) {
        case ShapeDescription::Kind::Box: {
            const btVector3 half = ToBullet(shape.halfExtents);
            const btVector3 closest(btClamped(local.x(), -half.x(), half.x()),
                                    btClamped(local.y(), -half.y(), half.y()),
                                    btClamped(local.z(), -half.z(), half.z()));
            return (local - closest).length2() <= radius * radius;
        }
        case ShapeDescription::Kind::Sphere: {
            const float reach = radius + shape.radius;
            return local.length2() <= reach * reach;
        }
        case ShapeDescription::Kind::Capsule: {
            // Distance to the capsule's core segment along its axis.
            const float halfSegment = std::max(0.f, 0.5f * shape.height - shape.radius);
            btVector3 closest(0, 0, 0);
            closest[shape.axis] = btClamped(local[shape.axis], -halfSegment, halfSegment);
            const float reach = radius + shape.radius;
            return (local - closest).length2() <= reach * reach;
        }
    }
    return false;
}

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB, btScalar slack) {
    // GJK alone answers it: the distance between the shapes' cores against their margins, or the cores
    // inside each other. Only when GJK fails does the full pair detector (with a penetration solver)
    // decide.
    btGjkEpaSolver2::sResults distance;
    if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, poseB.getOrigin() - poseA.getOrigin(), distance))
        return distance.distance <= a.getMargin() + b.getMargin() + slack;
    if (distance.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    struct Result final : btDiscreteCollisionDetectorInterface::Result {
        btScalar slack = 0;
        bool touching = false;
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            if (depth <= slack) touching = true;
        }
    };
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(&a, &b, &simplex, &penetration);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    Result result;
    result.slack = slack;
    detector.getClosestPoints(input, result, nullptr);
    return result.touching;
}

namespace {
// The squared distance from a point in the shape's frame to the shape's core, the part its margin rounds:
// the centre of a sphere, the segment of a capsule, a box shrunk by its margin.
btScalar CoreDistance2(const btConvexShape& shape, const btVector3& local) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
            const btVector3 closest(btClamped(local.x(), -half.x(), half.x()),
                                    btClamped(local.y(), -half.y(), half.y()),
                                    btClamped(local.z(), -half.z(), half.z()));
            return (local - closest).length2();
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int axis = capsule.getUpAxis();
            btVector3 closest(0, 0, 0);
            closest[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
            return (local - closest).length2();
        }
        default:
            return local.length2();
    }
}
// The squared distance from the segment p0..p1 to the box of the given half extents at the origin. The
// squared distance along the segment is convex and quadratic between the points where the segment crosses
// a face's plane: the least of each piece's minimum is the answer.
btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& half) {
    const btVector3 d = p1 - p0;
    btScalar breaks[8] = {0, 1};
    int count = 2;
    for (int i = 0; i < 3; ++i)
        if (d[i] != 0)
            for (btScalar plane : {-half[i], half[i]}) {
                const btScalar t = (plane - p0[i]) / d[i];
                // Kept in order as they come (at most eight).
                if (!(t > 0 && t < 1)) continue;
                int at = count++;
                for (; at > 0 && breaks[at - 1] > t; --at) breaks[at] = breaks[at - 1];
                breaks[at] = t;
            }
    auto distance2 = [&](btScalar t) {
        const btVector3 p = p0 + d * t;
        const btVector3 closest(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                                btClamped(p.z(), -half.z(), half.z()));
        return (p - closest).length2();
    };
    btScalar best = distance2(0);
    for (int k = 0; k + 1 < count; ++k) {
        const btScalar t0 = breaks[k], t1 = breaks[k + 1];
        // On this piece each axis is below, inside or above the box throughout, as at its middle.
        const btVector3 middle = p0 + d * (0.5f * (t0 + t1));
        btScalar a = 0, b = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(middle[i]) <= half[i]) continue;
            const btScalar face = middle[i] > 0 ? half[i] : -half[i];
            a += d[i] * d[i];
            b += d[i] * (p0[i] - face);
        }
        const btScalar t = a > 0 ? btClamped(-b / a, t0, t1) : t0;
        best = std::min({best, distance2(t), distance2(t1)});
    }
    return best;
}
}  // namespace

bool ShapesTouch(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                 const btTransform& poseB, btScalar slack) {
    const bool sphereA = a.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const bool sphereB = b.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    if (sphereA && sphereB) {
        // As Bullet's sphere pair measures it: the distance of the centres against the radii.
        const btScalar centres = (poseA.getOrigin() - poseB.getOrigin()).length();
        return centres <= a.getMargin() + b.getMargin() + slack;
    }
    const bool capsuleA = a.getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const bool capsuleB = b.getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    if ((capsuleA && b.getShapeType() == BOX_SHAPE_PROXYTYPE) ||
        (capsuleB && a.getShapeType() == BOX_SHAPE_PROXYTYPE)) {
        const auto& capsule = static_cast<const btCapsuleShape&>(capsuleA ? a : b);
        const auto& box = static_cast<const btBoxShape&>(capsuleA ? b : a);
        // The capsule's segment in the box's frame.
        const btTransform toBox = (capsuleA ? poseB : poseA).inverseTimes(capsuleA ? poseA : poseB);
        btVector3 end(0, 0, 0);
        end[capsule.getUpAxis()] = capsule.getHalfHeight();
        const btScalar reach = capsule.getRadius() + box.getMargin() + slack;
        return SegmentBoxDistance2(toBox(-end), toBox(end), box.getHalfExtentsWithoutMargin()) <=
               reach * reach;
    }
    if (!sphereA && !sphereB) return ConvexOverlap(a, poseA, b, poseB, slack);
    const btConvexShape& sphere = sphereA ? a : b;
    const btConvexShape& other = sphereA ? b : a;
    const btTransform& otherPose = sphereA ? poseB : poseA;
    const btVector3 local = otherPose.invXform((sphereA ? poseA : poseB).getOrigin());
    const btScalar reach = sphere.getMargin() + other.getMargin() + slack;
    return CoreDistance2(other, local) <= reach * reach;
}

}  // namespace Engine::detail
