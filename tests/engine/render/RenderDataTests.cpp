// Tests that rendering data loads from authored files: a material asset (base colour put first) and a
// template whose renderer refers to it; and that a renderer knows the model shown on its object.
#include <gtest/gtest.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "support/HeadlessRuntime.h"

namespace {

// Runs the asset database and the renderers inside runtimes built by hand. The first test points
// the asset roots at a fixture folder before the runtime takes the options, then loads a material
// and spawns a template that uses it. The second adds model and renderer to an object in both
// orders.
TEST(RenderDataTest, AMaterialFileAndATemplateUsingItLoad) {
    Engine::RuntimeOptions options = Testing::BareOptions();
    options.assetRoots = {std::filesystem::path(QUILLFEN_TEST_FIXTURES) / "render"};
    Engine::Runtime runtime(options);
    runtime.Startup();
    auto& database = Engine::AssetDatabase::Current();

    auto& leaf = database.Load<Engine::Material>("Materials/Leaf");
    ASSERT_EQ(leaf.colorProperties().size(), 2u);
    EXPECT_EQ(leaf.colorProperties()[0].name, "_BaseColor");
    // The extra parentheses keep the commas of the braced colour from splitting the macro's
    // arguments.
    EXPECT_EQ(leaf.color(), (Engine::Color{0.2f, 0.8f, 0.3f, 1}));
    EXPECT_EQ(leaf.GetColor("_EmissionColor"), (Engine::Color{0.1f, 0.2f, 0.1f, 1}));

    auto& bush = Engine::Instantiate(database.Load<Engine::Template>("Prefabs/Bush"));
    EXPECT_EQ(bush.GetComponent<Engine::MeshFilter>()->mesh, Engine::PrimitiveMesh::Sphere);
    auto* renderer = bush.GetComponent<Engine::MeshRenderer>();
    // The same address as the material loaded above: the template's reference leads to that one
    // object, not to a second load.
    EXPECT_EQ(renderer->sharedMaterial(), &leaf);
    EXPECT_FALSE(renderer->castShadows);
    // Turning this renderer's material() red must leave the shared asset at its loaded colour.
    renderer->material()->SetColor({1, 0, 0, 1});
    EXPECT_EQ(leaf.color(), (Engine::Color{0.2f, 0.8f, 0.3f, 1}));
}

TEST(RenderDataTest, ARendererKnowsTheModelOnItsObjectWhicheverCameFirstUntilTheModelGoes) {
    Engine::Runtime runtime(Testing::BareOptions());
    runtime.Startup();
    auto& modelFirst = Engine::GameObject::Create("ModelFirst");
    auto& instance = modelFirst.AddComponent<Engine::ModelInstance>();
    auto& renderer = modelFirst.AddComponent<Engine::SkinnedMeshRenderer>();
    EXPECT_EQ(renderer.modelInstance(), &instance);

    auto& rendererFirst = Engine::GameObject::Create("RendererFirst");
    auto& early = rendererFirst.AddComponent<Engine::MeshRenderer>();
    EXPECT_EQ(early.modelInstance(), nullptr);
    auto& later = rendererFirst.AddComponent<Engine::ModelInstance>();
    EXPECT_EQ(early.modelInstance(), &later);

    // Destroys only the model component; the renderer lives on and must report null, not a
    // dangling pointer.
    Engine::DestroyImmediate(later);
    EXPECT_EQ(early.modelInstance(), nullptr);
}

}  // namespace
