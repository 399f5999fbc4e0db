// Tests of materials and renderers: colour properties, own instances copied from the shared asset on
// first access, and instances freed with their renderer (also when a scene is unloaded).
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "support/HeadlessRuntime.h"

namespace {

using Engine::Color;
using Engine::Material;
using Engine::MeshRenderer;

const Color Red{1, 0, 0, 1};
const Color Blue{0, 0, 1, 1};
const Color Grey{0.5f, 0.5f, 0.5f, 1};

// Tests hand the address of shared to their renderers, which use it without owning it: it has to
// survive whatever happens to them and their instances.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.Startup();
        shared.SetName("Leaf");
        shared.SetColor(Red);
        // A second property beside the base colour lets a test see that an instance copies more
        // than the main colour.
        shared.SetColor("_EmissionColor", Grey);
    }
    Engine::Runtime runtime{Testing::BareOptions()};
    Material shared;
};

TEST_F(MaterialTest, ColourPropertiesKeepBaseColourFirstAndReportMissingOnes) {
    Material material;
    EXPECT_TRUE(material.HasProperty("_BaseColor"));
    EXPECT_EQ(material.color(), (Color{1, 1, 1, 1}));
    // Adding another property first and then setting the base colour shows that SetColor without a
    // name updates the existing entry: the list stays at two, with _BaseColor still at index 0.
    material.SetColor("_RimColor", Blue);
    material.SetColor(Red);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(material.colorProperties().size(), 2u);
    EXPECT_EQ(material.colorProperties()[0].name, "_BaseColor");
    EXPECT_EQ(material.GetColor("_BaseColor"), Red);
    EXPECT_EQ(material.GetColor("_RimColor"), Blue);

    // The capture has to exist before the lookups below, or it would miss the error they log.
    Engine::LogCapture log;
    material.SetName("Bark");
    EXPECT_FALSE(material.HasProperty("_Missing"));
    // A missing property reads as black with alpha 0, which differs from the opaque white of a new
    // material.
    EXPECT_EQ(material.GetColor("_Missing"), (Color{0, 0, 0, 0}));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Material 'Bark' doesn't have a color property '_Missing'"));
}

TEST_F(MaterialTest, ChangingTheInstanceLeavesTheSharedMaterialAndOtherRenderers) {
    auto& first = Engine::GameObject::Create("first").AddComponent<MeshRenderer>();
    auto& second = Engine::GameObject::Create("second").AddComponent<MeshRenderer>();
    first.SetSharedMaterial(&shared);
    second.SetSharedMaterial(&shared);
    // Checked before the first material() call, since that call creates the instance.
    // renderMaterial() only reads, and returns the shared asset while there is no instance.
    EXPECT_FALSE(first.hasMaterialInstance());
    EXPECT_EQ(first.renderMaterial(), &shared);

    Material* instance = first.material();
    EXPECT_NE(instance, &shared);
    EXPECT_EQ(first.material(), instance) << "the instance is made once";
    EXPECT_EQ(instance->name(), "Leaf (Instance)");
    EXPECT_EQ(instance->GetColor("_EmissionColor"), Grey) << "every property is copied";

    // From here renderMaterial() returns the blue instance, while sharedMaterial() still returns
    // the asset and the asset stays red.
    instance->SetColor(Blue);
    EXPECT_EQ(first.renderMaterial()->color(), Blue);
    EXPECT_EQ(shared.color(), Red);
    EXPECT_EQ(first.sharedMaterial(), &shared);
    EXPECT_EQ(second.renderMaterial(), &shared);
    // second makes its copy only now, after first's instance turned blue; red shows that the copy
    // is taken from the asset.
    EXPECT_EQ(second.material()->color(), Red) << "a later instance copies the untouched asset";
}

TEST_F(MaterialTest, InstanceIsFreedWithItsRenderer) {
    auto& object = Engine::GameObject::Create("tree");
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(&shared);
    // A Ref instead of a plain pointer, because it can still be asked about the material after
    // that has been freed.
    Engine::Ref<Material> instance = renderer.material();
    ASSERT_TRUE(instance);

    Engine::Destroy(renderer);
    // The checks wait for a frame after Destroy. Then the Ref tests false and its token, which
    // outlives the material, reports it freed; the shared asset is untouched.
    runtime.RunFrame();
    EXPECT_FALSE(instance);
    EXPECT_TRUE(instance.Token()->freed);
    EXPECT_TRUE(shared.IsAlive());
}

TEST_F(MaterialTest, InstancesAreFreedWhenTheirSceneIsUnloaded) {
    Engine::Scene level = runtime.CreateScene("Level");
    // The level must be active before the objects are created, so that they belong to it and go
    // with it.
    runtime.SetActiveScene(level);
    auto& root = Engine::GameObject::Create("island");
    // The renderer sits on a child and is a skinned one, so unloading has to reach nested objects
    // and this renderer type too.
    auto& child = Engine::GameObject::Create("character", &root.transform());
    auto& skinned = child.AddComponent<Engine::SkinnedMeshRenderer>();
    skinned.SetSharedMaterial(&shared);
    Engine::Ref<Material> instance = skinned.material();

    runtime.UnloadScene(level);
    // Checked straight after unloading, with no frame run in between.
    EXPECT_TRUE(instance.Token()->freed);
}

TEST_F(MaterialTest, AssigningAMaterialDropsTheOldInstanceAndCopiesTheNewOneOnAccess) {
    auto& renderer = Engine::GameObject::Create("rock").AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(&shared);
    Engine::Ref<Material> oldInstance = renderer.material();

    Material dead;
    dead.SetColor(Grey);
    // Replaces the shared material and frees the old instance at once, without waiting for a
    // frame. Until material() is called again, the assigned asset itself is what gets drawn.
    renderer.SetMaterial(&dead);
    EXPECT_TRUE(oldInstance.Token()->freed);
    EXPECT_EQ(renderer.sharedMaterial(), &dead);
    EXPECT_EQ(renderer.renderMaterial(), &dead);

    // This access copies the assigned asset first, so blue lands in the new instance and the asset
    // keeps its grey.
    renderer.material()->SetColor(Blue);
    EXPECT_EQ(dead.color(), Grey) << "material() never writes into an assigned asset";
}

TEST_F(MaterialTest, ARendererWithoutSharedMaterialGetsADefaultInstance) {
    auto& renderer = Engine::GameObject::Create("plain").AddComponent<MeshRenderer>();
    // With nothing assigned there is nothing to draw with until material() is called; that call
    // makes a white instance, which renderMaterial() returns from then on.
    EXPECT_EQ(renderer.renderMaterial(), nullptr);
    EXPECT_EQ(renderer.material()->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(renderer.renderMaterial(), renderer.material());
}

TEST_F(MaterialTest, VisibleOnlyWhenEnabledOnAnActiveObject) {
    auto& object = Engine::GameObject::Create("bush");
    auto& renderer = object.AddComponent<MeshRenderer>();
    EXPECT_TRUE(renderer.isVisible());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.isVisible());
    // Enabled again before the object is deactivated, so the last false can only come from the
    // object's state.
    renderer.SetEnabled(true);
    object.SetActive(false);
    EXPECT_FALSE(renderer.isVisible());
}

}  // namespace
