// Tests of rectangle layout: anchors, pivot, position and size inside a parent, the canvas as the screen,
// nesting, scale about the pivot, and moving a rectangle to a screen point.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/Screen.h"

namespace {

using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using QuillfenTests::UiTest;

// Checks layout against hand-computed rectangles in screen units, with y growing upward. The
// RectTransform tests first call GetRectIn with an explicit parent, then go through the live
// object tree with GetScreenRect, where the root canvas supplies the screen rectangle, and then
// add scale on the way down. The last of them runs the computation backwards, from a wanted screen
// point to an anchored position. The two Rect tests need no runtime and pin down the edge rules of
// the plain rectangle type.
class RectTransformTest : public UiTest {};

// The size is the anchor span times the parent's size plus sizeDelta; the pivot point lies at the
// pivot's fraction of the anchor span, moved by anchoredPosition. For the off-centre pivot, the
// anchors give (300, 150), the offset moves that to (320, 140), and a pivot of x = 1 puts the left
// edge at 320 - 60 = 260.
TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeGiveTheRectangleInsideTheParent) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;
    };
    const Rect parent{100, 50, 400, 200};
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 125, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 70, 30, 40}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {440, 190, 50, 50}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"stretch shrunk toward a corner pivot",
         {0, 0},
         {1, 1},
         {0, 0},
         {0, 0},
         {-20, -10},
         {100, 50, 380, 190}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 55, 400, 30}},
        {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {20, -10}, {60, 40}, {260, 140, 60, 40}},
    };
    auto& canvas = MakeCanvas("canvas");
    auto& object = Engine::GameObject::Create("rect", &canvas.transform());
    auto& rect = object.AddComponent<RectTransform>();
    // One rectangle serves all the cases, so each pass must set all five fields or values of the
    // previous case would leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        EXPECT_EQ(rect.GetRectIn(parent), c.expected) << Engine::ToText(rect.GetRectIn(parent));
    }
}

TEST_F(RectTransformTest, RootCanvasIsTheScreenWhateverItsFields) {
    auto& canvas = MakeCanvas("canvas");
    auto& own = *canvas.GetComponent<RectTransform>();
    // These values would give a small, shifted rectangle on an ordinary object; a root canvas
    // ignores them.
    own.sizeDelta = {5, 5};
    own.anchoredPosition = {300, 300};
    EXPECT_EQ(own.GetScreenRect(), (Rect{0, 0, 1080, 1920}));
    // No frame is run after the change, so the next read must already give the new size.
    Engine::Screen::SetResolution(1920, 1080);
    EXPECT_EQ(own.GetScreenRect(), (Rect{0, 0, 1920, 1080}));
}

TEST_F(RectTransformTest, NestedRectanglesLayOutInsideTheirParentsOnTheScreen) {
    auto& canvas = MakeCanvas("canvas");
    auto& panelObject = Engine::GameObject::Create("panel", &canvas.transform());
    auto& panel = panelObject.AddComponent<RectTransform>();
    panel.anchorMin = {0, 0};
    panel.anchorMax = {1, 1};
    panel.sizeDelta = {-80, -80};
    // A plain object between two rectangles passes its parent's rectangle through.
    auto& group = Engine::GameObject::Create("group", &panelObject.transform());
    auto& child = Engine::GameObject::Create("child", &group.transform()).AddComponent<RectTransform>();
    // Anchors and pivot are left alone here; the expected result relies on both defaulting to the
    // centre.
    child.sizeDelta = {100, 100};

    EXPECT_EQ(panel.GetScreenRect(), (Rect{40, 40, 1000, 1840}));
    // The panel's centre is (40 + 500, 40 + 920) = (540, 960), and half the child's size is taken
    // off each coordinate.
    EXPECT_EQ(child.GetScreenRect(), (Rect{490, 910, 100, 100}));
    EXPECT_EQ(child.GetScreenRect(), child.GetRectIn(panel.GetScreenRect()));
    // rect() is relative to the child's own pivot, so a centred 100 by 100 rectangle starts at -50
    // whatever its place on the screen.
    EXPECT_EQ(child.rect(), (Rect{-50, -50, 100, 100}));
}

TEST_F(RectTransformTest, LocalScaleScalesTheSubtreeAboutThePivot) {
    auto& canvas = MakeCanvas("canvas");
    auto& panelObject = Engine::GameObject::Create("panel", &canvas.transform());
    auto& panel = panelObject.AddComponent<RectTransform>();
    panel.anchorMin = {0, 0};
    panel.anchorMax = {1, 1};
    panel.sizeDelta = {-80, -80};
    panelObject.transform().SetLocalScale({2, 0.5f, 1});
    auto& child = Engine::GameObject::Create("child", &panelObject.transform()).AddComponent<RectTransform>();
    child.sizeDelta = {100, 100};
    child.anchoredPosition = {10, 20};

    // The panel's unscaled size is 1000 by 1840 around the pivot (540, 960). Scaling gives 2000 by
    // 920, and the pivot stays where it was.
    EXPECT_EQ(panel.GetScreenRect(), (Rect{540 - 1000, 960 - 460, 2000, 920}));
    // The panel's scale applies to the child's offset as well as its size: (10, 20) becomes (20,
    // 10) and 100 by 100 becomes 200 by 50.
    EXPECT_EQ(child.GetScreenRect(), (Rect{540 + 20 - 100, 960 + 10 - 25, 200, 50}));
    EXPECT_EQ(child.ScreenPivot(), Vector2(560, 970));
}

TEST_F(RectTransformTest, SetScreenPivotMovesTheRectangleUnderAScaledParent) {
    auto& canvas = MakeCanvas("canvas");
    auto& panelObject = Engine::GameObject::Create("panel", &canvas.transform());
    Place(panelObject, 100, 100, 400, 400);
    panelObject.transform().SetLocalScale({2, 2, 1});
    auto& child = Engine::GameObject::Create("child", &panelObject.transform()).AddComponent<RectTransform>();
    // The pivot is the top-left corner, so the rectangle must hang below the requested point: 333
    // minus the scaled height of 20 gives the lower edge, 313.
    child.pivot = {0, 1};
    child.sizeDelta = {10, 10};

    child.SetScreenPivot({700, 333});
    EXPECT_EQ(child.ScreenPivot(), Vector2(700, 333));
    EXPECT_EQ(child.GetScreenRect(), (Rect{700, 313, 20, 20}));
    // The child's anchors sit at the panel's centre, (200, 200) in panel units from the panel's pivot at
    // (100, 100) on the screen; the anchored position is measured from there in panel units (half pixels).
    EXPECT_EQ(child.anchoredPosition, Vector2((700 - 100) / 2.f - 200, (333 - 100) / 2.f - 200));
}

TEST(RectTest, ContainsItsLowerAndLeftEdgesButNotItsUpperAndRightOnes) {
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    // The rectangle spans x 10 to 40 and y 20 to 60; the upper bounds are exclusive, so adjoining
    // rectangles never both claim a point on their shared edge.
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_EQ(r.center(), Vector2(25, 40));
    // Centered takes the centre and the size, and so rebuilds the rectangle from the centre
    // checked above.
    EXPECT_EQ(Rect::Centered({25, 40}, {30, 40}), r);
}

TEST(RectTest, OverlapsWhereTheySharedAreaButNotWhereTheyOnlyTouch) {
    const Rect r{10, 20, 30, 40};  // x 10..40, y 20..60
    const struct {
        Rect other;
        bool overlaps;
    } cases[] = {
        {{20, 30, 5, 5}, true},     // inside
        {{35, 55, 10, 10}, true},   // across a corner
        {{0, 0, 100, 100}, true},   // around it
        {{40, 20, 10, 40}, false},  // touching the right edge
        {{10, 60, 30, 10}, false},  // touching the top edge
        {{0, 0, 10, 20}, false},    // touching the lower-left corner
        {{50, 20, 10, 10}, false},  // apart
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << ToText(c.other);
        // Overlap must not depend on which rectangle is asked, so the pair is also tested the
        // other way round.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << ToText(c.other);
    }
}

}  // namespace
