// The scene and UI renderers drawing into a hidden window, read back pixel by pixel: the sky colour, a lit
// cube in its material colour, shadows, the moving water, canvases in sorting order, canvas-group alpha,
// and text inside its rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "app/desktop/FrameCapture.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/WaterSurface.h"
#include "app/desktop/Window.h"
#include "desktop/RenderFixture.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using DesktopTests::DesktopRender;
using DesktopTests::H;
using DesktopTests::Pixel;
using DesktopTests::W;

// Two pixels stand for the whole picture: the middle one, which the cube covers, and one close to
// a corner, where just the sky shows. The bounds are one-sided and loose, so small shading changes
// pass while a wrong material colour or a missing cube fails.
TEST_F(DesktopRender, LitCubeInItsMaterialColourOverTheSky) {
    Engine::Material red;
    red.SetColor({1, 0, 0, 1});
    auto& cube = Engine::GameObject::Create("Cube");
    cube.AddComponent<Engine::MeshFilter>().mesh = Engine::PrimitiveMesh::Cube;
    cube.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(&red);
    auto& sun = Engine::GameObject::Create("Sun");
    sun.AddComponent<Engine::Light>();  // shines along +Z, onto the face the camera sees

    const auto image = Draw();
    const Pixel centre = At(image, W / 2, H / 2), corner = At(image, 2, 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    // The sky has almost no red and nearly full blue. The text tests below depend on that: they
    // tell white glyphs from the background by the red channel alone.
    EXPECT_LT(corner.r, 10);
    EXPECT_GT(corner.b, 245);
}

// Draws the same scene twice and turns just the light in between, so a difference at the cube's
// pixel can come from nothing but the shading.
TEST_F(DesktopRender, FaceAwayFromTheLightIsDarkerAndHiddenRenderersDoNotDraw) {
    Engine::Material white;
    auto& lit = Engine::GameObject::Create("Lit");
    lit.AddComponent<Engine::MeshFilter>().mesh = Engine::PrimitiveMesh::Cube;
    lit.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(&white);
    lit.transform().SetPosition({-1, 0, 0});
    auto& hidden = Engine::GameObject::Create("Hidden");
    hidden.AddComponent<Engine::MeshFilter>().mesh = Engine::PrimitiveMesh::Sphere;
    hidden.AddComponent<Engine::MeshRenderer>().SetEnabled(false);
    hidden.transform().SetPosition({1, 0, 0});
    auto& sun = Engine::GameObject::Create("Sun");
    sun.AddComponent<Engine::Light>();

    const auto front = Draw();
    sun.transform().SetEulerAngles({0, 180, 0});  // now from behind the cube
    const auto back = Draw();
    // Columns an eighth of the width to either side of the middle, on the cube at x = -1 and on
    // the place of the sphere at x = 1. At a width of 160 they are 60 and 100.
    const int xLit = W / 2 - W / 8, xHidden = W / 2 + W / 8;
    // Comparing the two pictures with each other, with a margin of 60 levels, avoids fixing how
    // bright the unlit side has to be.
    EXPECT_GT(At(front, xLit, H / 2).r, At(back, xLit, H / 2).r + 60);
    EXPECT_GT(At(front, xHidden, H / 2).b, 245) << "the disabled renderer drew";
}

// The shape comes from the renderer's own sharedMesh and no MeshFilter is added, so this covers a
// separate way for a mesh to reach the picture.
TEST_F(DesktopRender, SkinnedRenderersDrawTheirSharedShape) {
    Engine::Material green;
    green.SetColor({0, 1, 0, 1});
    auto& body = Engine::GameObject::Create("Body");
    auto& skin = body.AddComponent<Engine::SkinnedMeshRenderer>();
    skin.sharedMesh = Engine::PrimitiveMesh::Capsule;
    skin.SetSharedMaterial(&green);
    Engine::GameObject::Create("Sun").AddComponent<Engine::Light>();

    const auto image = Draw();
    const Pixel centre = At(image, W / 2, H / 2);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.b, 40);
}

// Three pictures of one scene: with the shadow, with the block casting none, and with shadows
// switched off for the whole scene. The sunlit floor pixel of the first picture is the reference
// for all three checks.
TEST_F(DesktopRender, CastersShadowTheGroundBesideThemUnlessTheyCastNone) {
    Engine::Material white;
    auto& floor = Engine::GameObject::Create("Floor");
    floor.AddComponent<Engine::MeshFilter>().mesh = Engine::PrimitiveMesh::Plane;
    floor.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(&white);
    floor.transform().SetLocalScale({20, 1, 20});
    auto& block = Engine::GameObject::Create("Block");
    block.AddComponent<Engine::MeshFilter>().mesh = Engine::PrimitiveMesh::Cube;
    auto& blockRenderer = block.AddComponent<Engine::MeshRenderer>();
    blockRenderer.SetSharedMaterial(&white);
    // At a pitch of 60 degrees the light moves 0.577 along +Z for each unit it falls. For a cube
    // of side 1 the underside is at height 1 and the top at 2, so the shadow covers z from about
    // -0.5 + 0.58 = 0.08 to 0.5 + 1.15 = 1.65.
    block.transform().SetPosition({0, 1.5f, 0});
    // The light falls steeply towards +Z, so the block's shadow lies on the floor just beyond it.
    Engine::GameObject::Create("Sun").AddComponent<Engine::Light>().transform().SetEulerAngles({60, 0, 0});
    camera->transform().SetPosition({0, 10, 0});
    camera->transform().SetEulerAngles({90, 0, 0});  // straight down, +Z towards the top of the picture

    // World z to picture rows: 10 units away, the view is 2 * tan(30 degrees) * 10 units high.
    auto row = [](float z) { return H / 2 + static_cast<int>(z / (11.547f / H)); };
    const auto shadowed = Draw();
    // z = 1.1 lies inside the shadow yet clear of the block, whose top edge hides the floor from
    // the camera up to about z = 0.63. z = -2.5 lies on the side towards the light. With 120 rows
    // these are rows 71 and 35, counted from the bottom.
    const int shade = At(shadowed, W / 2, row(1.1f)).r, open = At(shadowed, W / 2, row(-2.5f)).r;
    EXPECT_LT(shade + 60, open) << "no shadow beyond the block";
    blockRenderer.castShadows = false;
    const auto unshadowed = Draw();
    EXPECT_NEAR(At(unshadowed, W / 2, row(1.1f)).r, open, 3) << "a renderer that casts none still did";
    sceneOptions.shadows = false;
    // Casting has to be on again here; otherwise the block's own flag would keep the shadow away
    // and the scene option would go untested.
    blockRenderer.castShadows = true;
    const auto off = Draw();
    EXPECT_NEAR(At(off, W / 2, row(1.1f)).r, open, 3) << "shadows drawn while switched off";
}

// Looks at the lowest third of the rows, well under the horizon: with the camera pitched 15
// degrees in a 60 degree view, the horizon is at about row 88 of 120.
TEST_F(DesktopRender, TheWaterFillsTheViewBelowTheHorizonInItsColourAndMoves) {
    sceneOptions.water = true;
    Engine::GameObject::Create("Sun").AddComponent<Engine::Light>().transform().SetEulerAngles({50, 30, 0});
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};  // a grey sky does not tint the ambient light
    camera->transform().SetPosition({0, 4, -5});
    camera->transform().SetEulerAngles({15, 0, 0});  // the horizon in the upper quarter of the view
    const auto before = Draw();
    // Nothing else in the scene is given any motion, so pixels that differ after this half second
    // show the water's own movement.
    runtime->RunFor(0.5);
    const auto after = Draw();
    const auto water = App::Desktop::WaterColor;
    int watery = 0, changed = 0;
    for (int y = 0; y < H / 3; ++y)
        for (int x = 0; x < W; ++x) {
            const Pixel p = At(before, x, y), q = At(after, x, y);
            // Shaded water keeps the water's hue: blue over green over red in about its proportions.
            const float sum = static_cast<float>(p.r + p.g + p.b), base = water.r + water.g + water.b;
            // Shares of the sum are compared because light changes brightness but hardly the
            // proportions. Testing the sum first drops near-black pixels, whose shares are mostly
            // rounding, and keeps a zero sum out of the divisions. Green needs no test of its own,
            // as the three shares add up to 1.
            watery += sum > 30 && std::abs(p.r / sum - water.r / base) < 0.03f &&
                      std::abs(p.b / sum - water.b / base) < 0.03f;
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 4;
        }
    // At 160 by 120 the loop visits 6400 pixels, so more than 5760 must look like water, and more
    // than 640 must have changed.
    EXPECT_GT(watery, W * H / 3 * 9 / 10) << "the lower part of the view is not water";
    EXPECT_GT(changed, W * H / 3 / 10) << "the water did not move in half a second";
    const Pixel sky = At(before, W / 2, H - 3);
    EXPECT_NEAR(sky.r, 128, 2) << "the sky above the horizon";
    EXPECT_NEAR(sky.b, 128, 2) << "the sky above the horizon";
}

// The canvas that belongs on top is created first, so drawing in order of creation would put green
// over red and fail.
TEST_F(DesktopRender, HigherSortingOrderDrawsOnTopAndGroupAlphaBlends) {
    auto& top = UiObject("Top", nullptr);
    top.AddComponent<Engine::Canvas>().sortingOrder = 1;
    auto& topHalf = UiObject("TopHalf", &top);
    topHalf.GetComponent<Engine::RectTransform>()->anchorMax = {0.5f, 1};  // left half only
    topHalf.AddComponent<Engine::Image>().color = {1, 0, 0, 1};

    auto& bottom = UiObject("Bottom", nullptr);
    bottom.AddComponent<Engine::Canvas>().sortingOrder = 0;
    // The alpha sits on the canvas object while the image is on its child, so the test also needs
    // the group's alpha to reach descendants.
    bottom.AddComponent<Engine::CanvasGroup>().alpha = 0.5f;
    UiObject("Fill", &bottom).AddComponent<Engine::Image>().color = {0, 1, 0, 1};

    const auto image = Draw();
    // The left sample lies where both images overlap, the right one where just the
    // half-transparent green covers the sky.
    const Pixel left = At(image, W / 4, H / 2), right = At(image, 3 * W / 4, H / 2);
    EXPECT_GT(left.r, 245);
    EXPECT_LT(left.g, 10);
    // Half green over the blue sky.
    EXPECT_NEAR(right.g, 128, 6);
    // 0.5 * 255 gives about 128 for green from the image and the same for blue from the sky.
    // Opaque green would leave blue near 0.
    EXPECT_NEAR(right.b, 128, 6);
    EXPECT_LT(right.r, 10);
}

TEST_F(DesktopRender, TextDrawsInsideItsRectangleOnly) {
    if (!App::Desktop::FindFont()) GTEST_SKIP() << "no TrueType font installed";
    auto& canvas = UiObject("Canvas", nullptr);
    canvas.AddComponent<Engine::Canvas>();
    auto& label = UiObject("Label", &canvas);
    auto* rect = label.GetComponent<Engine::RectTransform>();
    // With both anchors at one point, sizeDelta is the full size of the rectangle. 80 by 40
    // centred in a 160 by 120 picture spans x from 40 to 119 and y from 40 to 79, the bounds
    // tested below.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->sizeDelta = {80, 40};
    auto& text = label.AddComponent<Engine::Text>();
    text.text = "WWW";
    text.fontSize = 30;
    text.alignment = Engine::TextAnchor::MiddleCenter;
    text.color = {1, 1, 1, 1};

    const auto image = Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool white = At(image, x, y).r > 128;
            const bool in = x >= 40 && x < 120 && y >= 40 && y < 80;
            (in ? inside : outside) += white ? 1 : 0;
        }
    EXPECT_GT(inside, 100);
    // A single bright pixel beyond the rectangle fails the test, whereas the count inside just has
    // to show that glyphs were drawn.
    EXPECT_EQ(outside, 0);
}

// Places one label in front of the camera and then behind it, counting bright pixels separately in
// the two halves of the picture.
TEST_F(DesktopRender, WorldLabelsDrawAtTheirProjectedPlaceOnlyInFrontOfTheCamera) {
    if (!App::Desktop::FindFont()) GTEST_SKIP() << "no TrueType font installed";
    auto& go = Engine::GameObject::Create("Label");
    auto& label = go.AddComponent<Engine::TextLabel>();
    label.text = "WW";
    label.color = {1, 1, 1, 1};
    go.transform().SetPosition({1, 0, 0});  // right of the view centre

    auto count = [&](const App::Desktop::Rgba8Image& image, bool rightHalf) {
        int white = 0;
        for (int y = 0; y < H; ++y)
            for (int x = rightHalf ? W / 2 : 0; x < (rightHalf ? W : W / 2); ++x)
                white += At(image, x, y).r > 128;
        return white;
    };
    const auto front = Draw();
    EXPECT_GT(count(front, true), 30);
    EXPECT_EQ(count(front, false), 0);
    // A point behind the camera has a negative w, and dividing by it mirrors the point through the
    // view centre. A label drawn by mistake could therefore turn up on the left, which is why both
    // halves are counted.
    go.transform().SetPosition({1, 0, -10});  // behind the camera
    const auto behind = Draw();
    EXPECT_EQ(count(behind, true) + count(behind, false), 0);
}

}  // namespace
