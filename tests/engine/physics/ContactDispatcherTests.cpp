// The contact dispatcher's lists of manifolds per object and with a trigger always hold exactly what a
// scan over every manifold of the world finds, while pairs come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/Proxies.h"

namespace {

using Manifolds = std::vector<const btPersistentManifold*>;

Manifolds Sorted(const std::vector<btPersistentManifold*>& list) {
    Manifolds sorted(list.begin(), list.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// A ground, a row of boxes resting on it and a trigger volume over two of them.
struct RowScene {
    btDefaultCollisionConfiguration configuration;
    Engine::detail::ContactDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(20, 1, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape volumeShape{btVector3(1.5f, 2, 1)};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    btCollisionObject volume;

    RowScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground = Body(groundShape, 0, btVector3(0, -1, 0));
        for (int i = 0; i < 5; ++i) boxes.push_back(Body(boxShape, 1, btVector3(2.0f * i, 0.5f, 0)));
        volume.setCollisionShape(&volumeShape);
        volume.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1, 1, 0)));
        volume.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        volume.setUserIndex(Engine::detail::kTriggerObject);
        world.addCollisionObject(&volume);
    }
    ~RowScene() {
        world.removeCollisionObject(&volume);
        for (auto& box : boxes)
            if (box) world.removeRigidBody(box.get());
        world.removeRigidBody(ground.get());
    }
    std::unique_ptr<btRigidBody> Body(btCollisionShape& shape, btScalar mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        return body;
    }
    void Remove(size_t box) {
        world.removeRigidBody(boxes[box].get());
        boxes[box].reset();
    }

    // What a scan over every manifold finds for the object (null: the manifolds with a trigger side).
    Manifolds Scan(const btCollisionObject* object) const {
        Manifolds found;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const bool trigger = ((m->getBody0()->getUserIndex() | m->getBody1()->getUserIndex()) &
                                  Engine::detail::kTriggerObject) != 0;
            if (object ? (m->getBody0() == object || m->getBody1() == object) : trigger) found.push_back(m);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    void ExpectListsMatchAScan() const {
        EXPECT_EQ(Sorted(dispatcher.TriggerManifolds()), Scan(nullptr));
        EXPECT_EQ(Sorted(dispatcher.ManifoldsOf(*ground)), Scan(ground.get()));
        EXPECT_EQ(Sorted(dispatcher.ManifoldsOf(volume)), Scan(&volume));
        for (const auto& box : boxes)
            if (box) {
                EXPECT_EQ(Sorted(dispatcher.ManifoldsOf(*box)), Scan(box.get()));
            }
    }
};

TEST(ContactDispatcher, ListsMatchAScanOfEveryManifoldAsPairsComeAndGo) {
    RowScene scene;
    for (int i = 0; i < 10; ++i) scene.world.stepSimulation(1.f / 60, 0);
    EXPECT_GE(scene.dispatcher.ManifoldsOf(*scene.ground).size(), 5u);  // a box on it, each
    const size_t withTrigger = scene.dispatcher.TriggerManifolds().size();
    EXPECT_GE(withTrigger, 2u);  // the two boxes in the volume
    scene.ExpectListsMatchAScan();
    // The middle box first, then the first: each removal moves another manifold into the freed slot.
    const btRigidBody* middle = scene.boxes[2].get();
    scene.Remove(2);
    scene.ExpectListsMatchAScan();
    EXPECT_TRUE(scene.dispatcher.ManifoldsOf(*middle).empty());
    scene.Remove(0);
    scene.ExpectListsMatchAScan();
    EXPECT_LT(scene.dispatcher.TriggerManifolds().size(), withTrigger);
    for (int i = 0; i < 10; ++i) scene.world.stepSimulation(1.f / 60, 0);
    scene.ExpectListsMatchAScan();
}

}  // namespace
