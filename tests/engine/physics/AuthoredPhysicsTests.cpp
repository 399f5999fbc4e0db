// Physics components from authored data: a template with a body, colliders and a grid loads every field
// by its authored name, enters the physics world as built, and copies of live objects keep the fields.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataTestSupport.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/physics/Grid.h"

namespace {

using namespace PhysicsTesting;
using Engine::RigidbodyConstraints;

// Follows one authored crate from JSON text to the running physics world. The text is written to a
// temporary asset root, loaded as a template and instantiated; `ExpectCrateFields` then compares
// the components with the values written here. A ray and the count of simulation objects show that
// the colliders took effect in the world. The live crate is then copied and put through the same
// field checks, so a value changed here must be changed in `ExpectCrateFields` as well.
constexpr const char* kCrate = R"({
  "id": "crate",
  "transform": {"position": [0, 3, 0]},
  "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 0.5, 2], "center": [0, 0.25, 0], "isTrigger": false}},
    {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.5, "angularDrag": 0.1, "useGravity": false,
                                     "isKinematic": true, "constraints": 80}}
  ],
  "children": [
    {"id": "range", "name": "Range",
     "components": [{"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true}}]},
    {"id": "foot", "name": "Foot",
     "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 1, "direction": 2, "enabled": false}}]},
    {"id": "grid", "name": "Grid", "components": [{"type": "Grid", "fields": {"cellSize": [2, 1, 0.5]}}]}
  ]
})";

void ExpectCrateFields(Engine::GameObject& crate) {
    auto* box = crate.GetComponent<Engine::BoxCollider>();
    auto* body = crate.GetComponent<Engine::Rigidbody>();
    ASSERT_TRUE(box && body);
    EXPECT_EQ(box->size(), Vector3(1, 0.5f, 2));
    EXPECT_EQ(box->center(), Vector3(0, 0.25f, 0));
    EXPECT_FALSE(box->isTrigger());
    EXPECT_EQ(body->mass(), 2.f);
    EXPECT_EQ(body->drag(), 0.5f);
    EXPECT_EQ(body->angularDrag(), 0.1f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    // The authored number 80 must equal these two flags joined.
    EXPECT_EQ(body->constraints(),
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    auto* range = crate.transform().Find("Range")->gameObject().GetComponent<Engine::SphereCollider>();
    EXPECT_EQ(range->radius(), 2.f);
    EXPECT_TRUE(range->isTrigger());
    // Range has no body of its own, so its collider must attach to the one on its parent.
    EXPECT_EQ(range->attachedRigidbody(), body);
    auto* foot = crate.transform().Find("Foot")->gameObject().GetComponent<Engine::CapsuleCollider>();
    EXPECT_EQ(foot->radius(), 0.2f);
    EXPECT_EQ(foot->height(), 1.f);
    EXPECT_EQ(foot->direction(), 2);
    // A disabled collider is still found by `GetComponent` and keeps its authored fields.
    EXPECT_FALSE(foot->enabled());
    EXPECT_EQ(crate.transform().Find("Grid")->gameObject().GetComponent<Engine::Grid>()->cellSize(),
              Vector3(2, 1, 0.5f));
}

TEST(AuthoredPhysics, TemplateFieldsLoadByTheirNamesAndTheObjectsEnterTheWorld) {
    DataTests::TempRoot root;
    root.Write("Prefabs/Crate.json", kCrate);
    auto runtime = DataTests::StartRuntime({root.path()});
    // The template's path leaves out the extension: "Prefabs/Crate" finds Prefabs/Crate.json.
    auto& crate =
        Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>("Prefabs/Crate"));
    ExpectCrateFields(crate);
    Engine::RaycastHit hit;
    // Triggers are ignored because the range sphere, with radius 2 around y = 3, reaches up to y =
    // 5 and would be hit before the box.
    ASSERT_TRUE(Engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f, Engine::Physics::AllLayers,
                                         Engine::QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);  // the top of the box: 3 + 0.25 + 0.25
    EXPECT_EQ(hit.transform, &crate.transform());
    // The body with its box, and the range trigger; the disabled capsule stays out.
    EXPECT_EQ(runtime->Get<Engine::PhysicsWorld>().Stats().simulationObjects, 2u);

    auto& copy = Engine::Instantiate(crate);
    // The body compared inside is looked up on the copy, so this also proves that the copied range
    // collider attaches to the copy's body and not to the original's.
    ExpectCrateFields(copy);
    // No frame or query runs between the copying and the count, so the new objects are brought
    // into the world explicitly.
    Engine::Physics::SyncTransforms();
    // Two objects for each crate, 2 + 2.
    EXPECT_EQ(runtime->Get<Engine::PhysicsWorld>().Stats().simulationObjects, 4u);
}

}  // namespace
