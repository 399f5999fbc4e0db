#include "engine/physics/detail/TriggerTouch.h"

#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/Proxies.h"
#include "engine/physics/detail/Shapes.h"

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
}  // namespace

bool TriggerTouch::Answers(const btCollisionObject& a, const btCollisionObject& b) {
    if (((a.getUserIndex() | b.getUserIndex()) & kTriggerObject) == 0) return false;
    const int typeA = a.getCollisionShape()->getShapeType();
    const int typeB = b.getCollisionShape()->getShapeType();
    return Simple(typeA) && Simple(typeB) && !(typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE);
}

TriggerTouch::TriggerTouch(ContactDispatcher& dispatcher, const btCollisionObject* a,
                           const btCollisionObject* b)
    : btCollisionAlgorithm(ConstructionInfo(dispatcher)),
      _owner(dispatcher),
      _objects{a, b},
      _manifold(dispatcher.getNewManifold(a, b)) {
    _owner.Register(*this);
}

TriggerTouch::~TriggerTouch() {
    _owner.Unregister(*this);
    _owner.releaseManifold(_manifold);
}

void TriggerTouch::Update() {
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
