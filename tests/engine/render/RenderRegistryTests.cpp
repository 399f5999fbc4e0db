// Tests of the lists the renderer reads instead of searching the scene: renderers, lights and world labels
// list themselves while they take part in drawing, in creation order, and leave at once when they stop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/HeadlessRuntime.h"

namespace {

using Engine::GameObject;
using Engine::PrimitiveMesh;
using Engine::Renderer;

// Changes whether objects are active, enabled or alive and reads the static lists of renderers,
// lights and labels straight afterwards, mostly without running a frame in between. The fixture
// inherits the headless runtime, so each test starts with its own. Expected lists are compared
// element by element, which checks the order as well as the membership.
struct RenderRegistryTest : Testing::HeadlessRuntime, ::testing::Test {
    // The shape goes on the filter, since the returned MeshRenderer has none of its own and
    // reports the one of the filter beside it.
    static Engine::MeshRenderer& MakeBox(const char* name) {
        auto& object = GameObject::Create(name);
        object.AddComponent<Engine::MeshFilter>().mesh = PrimitiveMesh::Cube;
        return object.AddComponent<Engine::MeshRenderer>();
    }
    // Returns the list by value, so a result is a snapshot that later changes do not touch.
    static std::vector<Renderer*> Listed() { return Renderer::allRenderers(); }
};

TEST_F(RenderRegistryTest,
       RenderersOnActiveObjectsAreListedInCreationOrderAndLeaveWhenDeactivatedOrDestroyed) {
    auto& box = MakeBox("box");
    auto& skinObject = GameObject::Create("skin");
    auto& skin = skinObject.AddComponent<Engine::SkinnedMeshRenderer>();
    skin.sharedMesh = PrimitiveMesh::Capsule;
    auto& hidden = MakeBox("hidden");
    hidden.gameObject().SetActive(false);
    auto& child = MakeBox("child");
    // The child is active itself and had no parent when its renderer was added; moving under an
    // inactive parent is what takes it off the list.
    child.transform().SetParent(&hidden.transform());

    EXPECT_EQ(Listed(), (std::vector<Renderer*>{&box, &skin}));
    EXPECT_EQ(box.primitiveMesh(), PrimitiveMesh::Cube);
    EXPECT_EQ(skin.primitiveMesh(), PrimitiveMesh::Capsule);

    box.gameObject().SetActive(false);
    EXPECT_EQ(Listed(), (std::vector<Renderer*>{&skin}));
    // Reactivated in the opposite order to creation: hidden comes back before box, yet box must be
    // listed first.
    hidden.gameObject().SetActive(true);
    box.gameObject().SetActive(true);
    EXPECT_EQ(Listed(), (std::vector<Renderer*>{&box, &skin, &hidden, &child})) << "not in creation order";

    // Destroy takes it off the list at once, before the frame's end frees it.
    Engine::Destroy(skinObject);
    EXPECT_EQ(Listed(), (std::vector<Renderer*>{&box, &hidden, &child}));
    // Takes child along, as it was parented to hidden above, so two entries go and only box is
    // left.
    Engine::DestroyImmediate(hidden.gameObject());
    EXPECT_EQ(Listed(), (std::vector<Renderer*>{&box}));
    Engine::Destroy(box);  // the component alone
    EXPECT_TRUE(Listed().empty());
    // The frame completes the pending Destroy calls; the list must stay empty through it.
    runtime.RunFrame();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(RenderRegistryTest, AMeshRendererDrawsTheShapeOfTheFilterItsObjectHasNow) {
    auto& object = GameObject::Create("late filter");
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    // Without a filter the answer is None, and the same holds again once the filter is destroyed
    // at the end.
    EXPECT_EQ(renderer.primitiveMesh(), PrimitiveMesh::None);
    auto& filter = object.AddComponent<Engine::MeshFilter>();
    filter.mesh = PrimitiveMesh::Sphere;
    EXPECT_EQ(renderer.primitiveMesh(), PrimitiveMesh::Sphere);
    filter.mesh = PrimitiveMesh::Cylinder;
    EXPECT_EQ(renderer.primitiveMesh(), PrimitiveMesh::Cylinder);
    Engine::DestroyImmediate(filter);
    EXPECT_EQ(renderer.primitiveMesh(), PrimitiveMesh::None);
}

TEST_F(RenderRegistryTest, LightsAndLabelsAreListedWhileEnabledOnActiveObjects) {
    auto& sun = GameObject::Create("sun").AddComponent<Engine::Light>();
    auto& lamp = GameObject::Create("lamp").AddComponent<Engine::Light>();
    auto& label = GameObject::Create("name").AddComponent<Engine::TextLabel>();
    EXPECT_EQ(Engine::Light::allLights(), (std::vector<Engine::Light*>{&sun, &lamp}));
    EXPECT_EQ(Engine::TextLabel::allLabels(), (std::vector<Engine::TextLabel*>{&label}));

    // The light leaves by its own enabled flag and the label by its object's active state, so both
    // ways off a list are covered.
    sun.SetEnabled(false);
    label.gameObject().SetActive(false);
    EXPECT_EQ(Engine::Light::allLights(), (std::vector<Engine::Light*>{&lamp}));
    EXPECT_TRUE(Engine::TextLabel::allLabels().empty());

    sun.SetEnabled(true);
    label.gameObject().SetActive(true);
    // sun was switched on again after lamp was already listed, but it returns to its place in
    // front.
    EXPECT_EQ(Engine::Light::allLights(), (std::vector<Engine::Light*>{&sun, &lamp}));
    EXPECT_EQ(Engine::TextLabel::allLabels(), (std::vector<Engine::TextLabel*>{&label}));
    Engine::DestroyImmediate(lamp.gameObject());
    EXPECT_EQ(Engine::Light::allLights(), (std::vector<Engine::Light*>{&sun}));
}

}  // namespace
