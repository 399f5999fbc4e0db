// Tests that the rendering components list every authored field in Reflect: a copied object tree (copies
// go out and back in through Reflect) keeps the fields, the material asset and its references.
#include <gtest/gtest.h>

#include "engine/data/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowOffset.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"
#include "support/HeadlessRuntime.h"

namespace {

using Engine::GameObject;

// Builds a small rig, copies it once with Instantiate and then checks the copy field by field. The
// tree is root with its child body, while player stands outside it, so the copy meets three kinds
// of pointer: into the tree (must move to the copied object), out of the tree (must stay) and to a
// material (must stay shared). All values are set before the copy, because the expectations read
// what the copy took over. A newly authored field needs both a value above the copy and an
// expectation below it.
TEST(RenderCopyTest, ACopiedTreeKeepsRenderingFieldsMaterialsAndReferences) {
    Testing::HeadlessRuntime headless;
    Engine::Material leaf;
    leaf.SetColor({0, 1, 0, 1});

    // Created without a parent, so it is not part of what Instantiate(root) copies.
    auto& player = GameObject::Create("player");
    auto& root = GameObject::Create("rig");
    auto& body = GameObject::Create("body", &root.transform());
    body.AddComponent<Engine::MeshFilter>().mesh = Engine::PrimitiveMesh::Capsule;
    auto& renderer = body.AddComponent<Engine::MeshRenderer>();
    renderer.SetSharedMaterial(&leaf);
    // Only castShadows is turned off here, and only receiveShadows on the skinned renderer below,
    // so a copy that mixed up the two flags would fail.
    renderer.castShadows = false;
    renderer.SetEnabled(false);
    auto& skinned = body.AddComponent<Engine::SkinnedMeshRenderer>();
    skinned.sharedMesh = Engine::PrimitiveMesh::Sphere;
    // Points from the child up to the root, so the copied child has to end up with a reference to
    // an object above it.
    skinned.rootBone = root.transform();
    skinned.receiveShadows = false;

    auto& camera = root.AddComponent<Engine::Camera>();
    camera.fieldOfView = 45;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 300;
    camera.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    auto& light = root.AddComponent<Engine::Light>();
    light.type = Engine::LightType::Point;
    light.color = {1, 0.5f, 0, 1};
    light.intensity = 2;
    light.range = 7;
    light.shadows = true;
    auto& virtualCamera = root.AddComponent<Engine::VirtualCamera>();
    virtualCamera.SetPriority(33);
    virtualCamera.SetFollow(player.transform());
    // One component holds both kinds of reference: LookAt has to move to the copied body, while
    // Follow keeps pointing at player.
    virtualCamera.SetLookAt(body.transform());
    auto& offset = root.AddComponent<Engine::FollowOffset>();
    // Different numbers per axis, here and in the damping below, make a swapped axis visible.
    offset.m_FollowOffset = {1, 2, 3};
    offset.m_XDamping = 0.1f;
    offset.m_YDamping = 0.2f;
    offset.m_ZDamping = 0.3f;
    auto& label = root.AddComponent<Engine::TextLabel>();
    label.text = "+5";
    label.color = {1, 1, 0, 1};
    label.fontSize = 0.5f;
    label.faceCamera = false;

    GameObject& copy = Engine::Instantiate(root);
    // The search starts at the copy's own transform, so the checks below see the copied child and
    // not the original body of the same name.
    GameObject& copiedBody = copy.transform().Find("body")->gameObject();

    EXPECT_EQ(copiedBody.GetComponent<Engine::MeshFilter>()->mesh, Engine::PrimitiveMesh::Capsule);
    auto* copiedRenderer = copiedBody.GetComponent<Engine::MeshRenderer>();
    // Compares addresses, not colours: a duplicated material that looks the same would fail.
    EXPECT_EQ(copiedRenderer->sharedMaterial(), &leaf);
    EXPECT_FALSE(copiedRenderer->castShadows);
    EXPECT_TRUE(copiedRenderer->receiveShadows);
    EXPECT_FALSE(copiedRenderer->enabled());
    auto* copiedSkinned = copiedBody.GetComponent<Engine::SkinnedMeshRenderer>();
    EXPECT_EQ(copiedSkinned->sharedMesh, Engine::PrimitiveMesh::Sphere);
    EXPECT_EQ(copiedSkinned->rootBone.get(), &copy.transform());
    EXPECT_FALSE(copiedSkinned->receiveShadows);

    auto* copiedCamera = copy.GetComponent<Engine::Camera>();
    EXPECT_FLOAT_EQ(copiedCamera->fieldOfView, 45);
    EXPECT_FLOAT_EQ(copiedCamera->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(copiedCamera->farClipPlane, 300);
    // The original serves as the expected value, since nothing has written to it after the copy.
    EXPECT_EQ(copiedCamera->backgroundColor, camera.backgroundColor);
    auto* copiedLight = copy.GetComponent<Engine::Light>();
    EXPECT_EQ(copiedLight->type, Engine::LightType::Point);
    EXPECT_EQ(copiedLight->color, light.color);
    EXPECT_FLOAT_EQ(copiedLight->intensity, 2);
    EXPECT_FLOAT_EQ(copiedLight->range, 7);
    EXPECT_TRUE(copiedLight->shadows);
    auto* copiedVirtual = copy.GetComponent<Engine::VirtualCamera>();
    EXPECT_EQ(copiedVirtual->Priority(), 33);
    EXPECT_EQ(copiedVirtual->Follow().get(), &player.transform()) << "a reference out of the tree stays";
    EXPECT_EQ(copiedVirtual->LookAt().get(), &copiedBody.transform());
    auto* copiedOffset = copy.GetComponent<Engine::FollowOffset>();
    EXPECT_EQ(copiedOffset->m_FollowOffset, Engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(copiedOffset->m_XDamping, 0.1f);
    EXPECT_FLOAT_EQ(copiedOffset->m_YDamping, 0.2f);
    EXPECT_FLOAT_EQ(copiedOffset->m_ZDamping, 0.3f);
    auto* copiedLabel = copy.GetComponent<Engine::TextLabel>();
    EXPECT_EQ(copiedLabel->text, "+5");
    EXPECT_EQ(copiedLabel->color, label.color);
    EXPECT_FLOAT_EQ(copiedLabel->fontSize, 0.5f);
    EXPECT_FALSE(copiedLabel->faceCamera);
}

}  // namespace
