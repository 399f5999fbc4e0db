// The collision algorithm of a pair with a trigger on a side. A trigger needs to know whether the two
// shapes touch, not where: this answers it by a direct shape test instead of Bullet's contact generation
// (GJK, and EPA once they overlap, for a sphere or a capsule) and keeps no contact points. It still holds
// an empty manifold from the dispatcher for its life, as Bullet's algorithm would: the dispatcher's list of
// manifolds, whose order becomes the solver's order of contacts, changes exactly as before.
#pragma once

#include <cstddef>
#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace Engine {
class Collider;
}

namespace Engine::detail {

class ContactDispatcher;

// Points this far apart still count as inside each other, so that flush faces do not flicker in and out.
inline constexpr btScalar kTriggerTouchSlack = 1e-3f;

class TriggerTouch final : public btCollisionAlgorithm {
public:
    // The pairs it answers: a trigger with a sphere, capsule or box, except two boxes (Bullet's box pair
    // keeps points while the boxes part, which decide some steps otherwise than a touch test), and with a
    // body without solid colliders, which touches nothing. Compound bodies stay with Bullet: their
    // children keep manifolds of their own.
    static bool Answers(const btCollisionObject& a, const btCollisionObject& b);

    TriggerTouch(ContactDispatcher& dispatcher, const btCollisionObject* a, const btCollisionObject* b);
    ~TriggerTouch() override;

    // Tests the shapes at their current poses. Between calls (both sides asleep) the last answer stands.
    void Update();
    bool touching() const { return _touching; }
    const btCollisionObject* object(int side) const { return _objects[side]; }
    // The collider each side stands for (null for an object that is none of the world's) and its
    // instance id, looked up once: a pair's objects stand for the same colliders for the pair's life.
    Collider* collider(int side) const { return _colliders[side]; }
    std::uint64_t colliderId(int side) const { return _colliderIds[side]; }

    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                          const btDispatcherInfo&, btManifoldResult*) override {
        Update();
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold) manifolds.push_back(_manifold);
    }

private:
    friend class ContactDispatcher;

    ContactDispatcher& _owner;
    const btCollisionObject* _objects[2];
    Collider* _colliders[2];
    std::uint64_t _colliderIds[2] = {0, 0};
    bool _empty;                      // a side has no shape to touch
    btPersistentManifold* _manifold;  // none when a side is empty, as with Bullet's compound pair
    std::size_t _slot = 0;            // its place in the dispatcher's list of touches
    bool _touching = false;
};

}  // namespace Engine::detail
