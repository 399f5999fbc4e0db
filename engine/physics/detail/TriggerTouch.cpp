#include "engine/physics/detail/TriggerTouch.h"

#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/physics/detail/World.h"

namespace Engine::detail {

namespace {
btCollisionAlgorithmConstructionInfo ConstructionInfo(btDispatcher& dispatcher) {
    btCollisionAlgorithmConstructionInfo info;
    info.m_dispatcher1 = &dispatcher;
    return info;
}

bool Simple(int shapeType) {
    return shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == BOX_SHAPE_PROXYTYPE ||
           shapeType == CAPSULE_SHAPE_PROXYTYPE;
}

// A body whose colliders are all off (a dead character) keeps an empty compound: Bullet's compound pair
// finds nothing and keeps no manifold for it.
bool Empty(const btCollisionShape& shape) {
    return shape.isCompound() && static_cast<const btCompoundShape&>(shape).getNumChildShapes() == 0;
}
}  // namespace

bool TriggerTouch::Answers(const btCollisionObject& a, const btCollisionObject& b) {
    // A trigger is an object without contact response (the world's triggers are the only such objects).
    if (((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0)
        return false;
    const btCollisionShape& shapeA = *a.getCollisionShape();
    const btCollisionShape& shapeB = *b.getCollisionShape();
    const int typeA = shapeA.getShapeType(), typeB = shapeB.getShapeType();
    if (Simple(typeA) && Simple(typeB))
        return !(typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE);
    return (Simple(typeA) && Empty(shapeB)) || (Simple(typeB) && Empty(shapeA));
}

TriggerTouch::TriggerTouch(ContactDispatcher& dispatcher, const btCollisionObject* a,
                           const btCollisionObject* b)
    : btCollisionAlgorithm(ConstructionInfo(dispatcher)),
      _owner(dispatcher),
      _objects{a, b},
      _empty(Empty(*a->getCollisionShape()) || Empty(*b->getCollisionShape())),
      _manifold(_empty ? nullptr : dispatcher.NewUnlistedManifold(a, b)) {
    for (int side = 0; side < 2; ++side) {
        const ColliderProxy* proxy = World::ColliderOf(_objects[side], -1);
        _colliders[side] = proxy ? proxy->collider : nullptr;
        if (proxy) _colliderIds[side] = proxy->collider->GetInstanceID();
    }
    _owner.Register(*this);
}

TriggerTouch::~TriggerTouch() {
    _owner.Unregister(*this);
    if (_manifold) _owner.releaseManifold(_manifold);
}

void TriggerTouch::Update() {
    if (_empty) return;
    const btCollisionObject& a = *_objects[0];
    const btCollisionObject& b = *_objects[1];
    // Bullet's sphere pair counts only spheres that meet; its other pairs keep points up to the contact
    // threshold apart, of which the tracker has always counted those within the slack.
    const bool spheres = a.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
                         b.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    _touching = ShapesTouch(*static_cast<const btConvexShape*>(a.getCollisionShape()), a.getWorldTransform(),
                            *static_cast<const btConvexShape*>(b.getCollisionShape()), b.getWorldTransform(),
                            spheres ? 0 : kTriggerTouchSlack);
}

}  // namespace Engine::detail
