// Trigger pairs answered by a touch test: the answer is the one Bullet's own contact generation gives for
// the same shapes and poses, and the dispatcher's manifold list, which orders the solver's contacts,
// changes exactly as with Bullet's algorithms, so that bodies move bit for bit as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/ContactDispatcher.h"
#include "engine/physics/detail/Proxies.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/physics/detail/TriggerTouch.h"

namespace {

using Engine::detail::kTriggerObject;
using Engine::detail::kTriggerTouchSlack;

std::unique_ptr<btConvexShape> MakeShape(const std::string& kind) {
    if (kind == "sphere") return std::make_unique<btSphereShape>(1.3f);
    if (kind == "capsule") return std::make_unique<btCapsuleShape>(0.4f, 1.0f);
    if (kind == "log") {
        auto box = std::make_unique<btBoxShape>(btVector3(0.15f, 0.225f, 0.15f));
        box->setMargin(0.04f);
        return box;
    }
    auto box = std::make_unique<btBoxShape>(btVector3(0.8f, 0.7f, 0.8f));
    box->setMargin(0.04f);
    return box;
}

btTransform RandomPose(std::mt19937& random, btScalar reach) {
    std::uniform_real_distribution<btScalar> unit(-1, 1);
    const btQuaternion rotation(unit(random), unit(random), unit(random), unit(random) + 1.5f);
    return btTransform(rotation.normalized(), btVector3(unit(random), unit(random), unit(random)) * reach);
}

// Runs Bullet's algorithm of the pair at the current poses: whether its manifolds hold a point within the
// slack, as the tracker counts manifold points.
bool BulletStepFindsTouch(btCollisionAlgorithm& algorithm, const btCollisionObjectWrapper& a,
                          const btCollisionObjectWrapper& b) {
    btManifoldResult result(&a, &b);
    btDispatcherInfo info;
    algorithm.processCollision(&a, &b, info, &result);
    btManifoldArray manifolds;
    algorithm.getAllContactManifolds(manifolds);
    bool touching = false;
    for (int m = 0; m < manifolds.size(); ++m)
        for (int p = 0; p < manifolds[m]->getNumContacts(); ++p)
            touching = touching || manifolds[m]->getContactPoint(p).getDistance() <= kTriggerTouchSlack;
    return touching;
}

// The same for a pair met for the first time.
bool BulletFindsTouch(btCollisionDispatcher& dispatcher, btCollisionObject& a, btCollisionObject& b) {
    btCollisionObjectWrapper wrapA(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wrapB(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    const bool touching = BulletStepFindsTouch(*algorithm, wrapA, wrapB);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return touching;
}

struct ShapePair {
    const char* trigger;
    const char* other;
};

// A trigger and a static shape, as the touch test and Bullet's algorithm see them.
struct PairScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher bullet{&configuration};
    Engine::detail::ContactDispatcher ours{&configuration};
    std::unique_ptr<btConvexShape> triggerShape, otherShape;
    btCollisionObject trigger, other;

    explicit PairScene(const ShapePair& pair)
        : triggerShape(MakeShape(pair.trigger)), otherShape(MakeShape(pair.other)) {
        trigger.setCollisionShape(triggerShape.get());
        trigger.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger.setUserIndex(kTriggerObject);
        other.setCollisionShape(otherShape.get());
        other.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        other.setUserIndex(0);
    }
    // Poses within a hair of where an answer changes (touching, for two spheres, or within the slack),
    // where two ways of measuring may round apart.
    bool NearAnEdge() const {
        const auto& a = *static_cast<const btConvexShape*>(trigger.getCollisionShape());
        const auto& b = *static_cast<const btConvexShape*>(other.getCollisionShape());
        for (btScalar edge : {btScalar(0), kTriggerTouchSlack})
            if (Engine::detail::ShapesTouch(a, trigger.getWorldTransform(), b, other.getWorldTransform(),
                                            edge - 2e-4f) !=
                Engine::detail::ShapesTouch(a, trigger.getWorldTransform(), b, other.getWorldTransform(),
                                            edge + 2e-4f))
                return true;
        return false;
    }
    btScalar Reach() const {
        btVector3 centre;
        btScalar a, b;
        triggerShape->getBoundingSphere(centre, a);
        otherShape->getBoundingSphere(centre, b);
        return a + b;
    }
};

class TriggerTouchAnswers : public ::testing::TestWithParam<ShapePair> {};

// Seeded poses all around the touching distance, each a pair met for the first time.
TEST_P(TriggerTouchAnswers, AsBulletsContactsDoForTheSamePoses) {
    PairScene scene(GetParam());
    ASSERT_TRUE(Engine::detail::TriggerTouch::Answers(scene.trigger, scene.other));
    std::mt19937 random(26);
    int compared = 0, touching = 0;
    constexpr int kPoses = 3000;
    for (int i = 0; i < kPoses; ++i) {
        scene.trigger.setWorldTransform(RandomPose(random, 0.7f * scene.Reach()));
        scene.other.setWorldTransform(RandomPose(random, 0.2f));
        if (scene.NearAnEdge()) continue;
        Engine::detail::TriggerTouch touch(scene.ours, &scene.trigger, &scene.other);
        touch.Update();
        ++compared;
        touching += touch.touching();
        ASSERT_EQ(touch.touching(), BulletFindsTouch(scene.bullet, scene.trigger, scene.other))
            << "pose " << i;
    }
    EXPECT_GT(compared, kPoses * 9 / 10);
    EXPECT_GT(touching, compared / 10);
    EXPECT_LT(touching, compared * 9 / 10);
}

// Seeded walks of the trigger past and through the other shape at a character's pace, turning as it goes:
// one pair for the whole walk, so Bullet's points kept from step to step count as well.
TEST_P(TriggerTouchAnswers, AsBulletsKeptPointsDoAlongAWalk) {
    PairScene scene(GetParam());
    std::mt19937 random(19);
    std::uniform_real_distribution<btScalar> unit(-1, 1);
    int compared = 0, changes = 0;
    for (int walk = 0; walk < 40; ++walk) {
        btCollisionObjectWrapper wrapA(nullptr, scene.trigger.getCollisionShape(), &scene.trigger,
                                       scene.trigger.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wrapB(nullptr, scene.other.getCollisionShape(), &scene.other,
                                       scene.other.getWorldTransform(), -1, -1);
        scene.other.setWorldTransform(RandomPose(random, 0.2f));
        const btVector3 start =
            btVector3(unit(random), 0.3f * unit(random), unit(random)).normalized() * scene.Reach();
        const btVector3 step = (-start + btVector3(unit(random), unit(random), unit(random)) * 0.5f) / 40;
        const btQuaternion turn(btVector3(0, 1, 0), 0.05f * unit(random));
        btTransform pose(btQuaternion(btVector3(0, 1, 0), unit(random)), start);
        btCollisionAlgorithm* algorithm =
            scene.bullet.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        Engine::detail::TriggerTouch touch(scene.ours, &scene.trigger, &scene.other);
        bool was = false;
        for (int i = 0; i < 80; ++i, pose = btTransform(pose.getRotation() * turn, pose.getOrigin() + step)) {
            scene.trigger.setWorldTransform(pose);
            const bool bullet = BulletStepFindsTouch(*algorithm, wrapA, wrapB);
            touch.Update();
            changes += touch.touching() != was;
            was = touch.touching();
            if (scene.NearAnEdge()) continue;
            ++compared;
            EXPECT_EQ(touch.touching(), bullet) << "walk " << walk << " step " << i;
        }
        algorithm->~btCollisionAlgorithm();
        scene.bullet.freeCollisionAlgorithm(algorithm);
    }
    EXPECT_GT(compared, 40 * 80 * 9 / 10);
    EXPECT_GT(changes, 40);  // most walks go in and out
}

INSTANTIATE_TEST_SUITE_P(TriggerTouch, TriggerTouchAnswers,
                         ::testing::Values(ShapePair{"sphere", "sphere"}, ShapePair{"sphere", "log"},
                                           ShapePair{"sphere", "capsule"}, ShapePair{"box", "capsule"},
                                           ShapePair{"box", "sphere"}, ShapePair{"capsule", "log"},
                                           ShapePair{"capsule", "capsule"}),
                         [](const auto& info) {
                             return std::string(info.param.trigger) + "With" + info.param.other;
                         });

bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

// One world of boxes falling on a ground among capsules walking through sphere and box triggers that move
// every step, built twice: on the runtime's dispatcher and on Bullet's own.
struct TwinWorld {
    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape groundShape{btVector3(20, 1, 20)};
    btBoxShape logShape{btVector3(0.15f, 0.225f, 0.15f)};
    btCapsuleShape characterShape{0.4f, 1.0f};
    btSphereShape rangeShape{1.3f};
    btBoxShape pickupShape{btVector3(0.8f, 0.7f, 0.8f)};
    btCompoundShape deadShape;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // creation order
    std::vector<btRigidBody*> characters;
    std::vector<btCollisionObject*> triggers;

    explicit TwinWorld(bool runtimeDispatcher) {
        if (runtimeDispatcher)
            dispatcher = std::make_unique<Engine::detail::ContactDispatcher>(&configuration);
        else
            dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &configuration);
        world->setGravity(btVector3(0, -9.81f, 0));
        logShape.setMargin(0.04f);
        pickupShape.setMargin(0.04f);
        Body(groundShape, 0, btVector3(0, -1, 0));
        for (int i = 0; i < 24; ++i)
            Body(logShape, 1,
                 btVector3(-3.f + 0.5f * static_cast<float>(i % 12), 0.4f + 0.5f * static_cast<float>(i / 12),
                           0.3f * static_cast<float>(i % 3)));
        for (int i = 0; i < 3; ++i) {
            // The third has died: its body keeps an empty compound while its triggers go on.
            btCollisionShape& shape = i == 2 ? static_cast<btCollisionShape&>(deadShape) : characterShape;
            btRigidBody& character =
                Body(shape, 1,
                     btVector3(-4.f + 4.f * static_cast<float>(i), 0.9f, 2.f - 2.f * static_cast<float>(i)));
            character.setAngularFactor(0);
            character.setActivationState(DISABLE_DEACTIVATION);
            characters.push_back(&character);
            for (btConvexShape* shape :
                 {static_cast<btConvexShape*>(&rangeShape), static_cast<btConvexShape*>(&pickupShape)}) {
                auto trigger = std::make_unique<btCollisionObject>();
                trigger->setCollisionShape(shape);
                trigger->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
                trigger->setUserIndex(kTriggerObject);
                trigger->setWorldTransform(character.getWorldTransform());
                world->addCollisionObject(trigger.get());
                triggers.push_back(trigger.get());
                objects.push_back(std::move(trigger));
            }
        }
    }
    ~TwinWorld() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) world->removeCollisionObject(it->get());
    }
    btRigidBody& Body(btCollisionShape& shape, btScalar mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(0);  // not a trigger, as the runtime marks its bodies
        world->addRigidBody(body.get());
        btRigidBody& added = *body;
        objects.push_back(std::move(body));
        return added;
    }
    // The characters walk to and fro; their triggers follow them.
    void Step(int step) {
        for (size_t c = 0; c < characters.size(); ++c) {
            const btScalar phase = 0.05f * static_cast<btScalar>(step) + static_cast<btScalar>(c);
            characters[c]->setLinearVelocity(btVector3(3 * std::sin(phase), 0, 3 * std::cos(1.3f * phase)));
        }
        world->stepSimulation(0.02f, 0, 0.02f);
        for (size_t t = 0; t < triggers.size(); ++t)
            triggers[t]->setWorldTransform(characters[t / 2]->getWorldTransform());
    }
    int IndexOf(const btCollisionObject* object) const {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == object) return static_cast<int>(i);
        return -1;
    }
    // The dispatcher's manifolds in its order, each as the creation indices of its two objects.
    std::vector<std::pair<int, int>> Manifolds() const {
        std::vector<std::pair<int, int>> list;
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
            list.emplace_back(IndexOf(manifold->getBody0()), IndexOf(manifold->getBody1()));
        }
        return list;
    }
};

TEST(TriggerTouch, KeepsTheManifoldListAndTheMotionOfBulletsOwnDispatcherBitForBit) {
    TwinWorld ours(true), bullet(false);
    auto& dispatcher = static_cast<Engine::detail::ContactDispatcher&>(*ours.dispatcher);
    size_t mostTouches = 0;
    for (int step = 0; step < 300; ++step) {
        ours.Step(step);
        bullet.Step(step);
        ASSERT_EQ(ours.Manifolds(), bullet.Manifolds()) << "step " << step;
        mostTouches = std::max(mostTouches, dispatcher.TriggerTouches().size());
        // The touch tests' empty manifolds are in Bullet's list only; the trigger list keeps the box pairs.
        for (const btPersistentManifold* manifold : dispatcher.TriggerManifolds())
            ASSERT_TRUE(manifold->getBody0()->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                        manifold->getBody1()->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE);
    }
    EXPECT_GT(mostTouches, 10u);  // the triggers met logs, characters and each other through touch tests
    for (size_t i = 0; i < ours.objects.size(); ++i)
        EXPECT_TRUE(SamePose(ours.objects[i]->getWorldTransform(), bullet.objects[i]->getWorldTransform()))
            << "object " << i;
}

}  // namespace
