// Tests of canvas scaling: the factor a scaler gives for a screen, the canvas taking it from the root's
// scaler, and layout, hit testing and the joystick following it from canvas units to screen pixels.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Joystick.h"

namespace {

using Engine::CanvasScaler;
using Engine::Rect;
using Engine::Vector2;
using QuillfenTests::UiTest;

// The four fields are compared one by one, and the whole rectangle is printed on a failure, so a
// wrong width can be read together with its position. It serves canvas units and screen pixels
// alike.
void ExpectRectNear(const Rect& actual, const Rect& expected) {
    // Wide enough for expected values written with four decimals, such as 293.3333 for 293.33333.
    const float tolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, tolerance) << Engine::ToText(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << Engine::ToText(actual);
    EXPECT_NEAR(actual.width, expected.width, tolerance) << Engine::ToText(actual);
    EXPECT_NEAR(actual.height, expected.height, tolerance) << Engine::ToText(actual);
}

// The expected factor is 2 raised to the blend of log2(width ratio) and log2(height ratio), with
// the match as the blend weight. For 2160 x 960 the ratios are 2 and 0.5, so the logarithms are 1
// and -1; match 0.25 blends them to 0.5, and 2^0.5 is 1.4142136.
TEST(CanvasScalerFactorTest, MatchWidthOrHeightBlendsTheLogarithmsOfTheTwoRatios) {
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    const Vector2 reference{1080, 1920};
    // Equal ratios make the match irrelevant, as the 540 x 960 rows show. 1280 x 720 gives
    // 1280/1080 = 1.185 by width and 720/1920 = 0.375 by height; halfway between their logarithms
    // lies the square root of the product, 0.6667.
    const Case cases[] = {
        {{1080, 1920}, 0.3f, 1},
        {{540, 960}, 0, 0.5f},
        {{540, 960}, 0.5f, 0.5f},
        {{540, 960}, 1, 0.5f},
        {{1280, 720}, 0, 1.1851852f},
        {{1280, 720}, 0.5f, 0.6666667f},
        {{1280, 720}, 1, 0.375f},
        // Twice as wide and half as high: a straight blend of the ratios would give 1.25 at 0.5.
        {{2160, 960}, 0, 2},
        {{2160, 960}, 0.25f, 1.4142136f},
        {{2160, 960}, 0.5f, 1},
        {{2160, 960}, 1, 0.5f},
        // Matches outside 0..1 are kept at the ends.
        {{2160, 960}, 2, 0.5f},
        {{2160, 960}, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << " x " << c.screen.y << ", match " << c.match);
        EXPECT_NEAR(CanvasScaler::MatchWidthOrHeight(c.screen, reference, c.match), c.expected, 1e-5f);
    }
    // A zero reference width would put a zero under the width ratio, so the expected result is the
    // neutral factor 1 rather than an infinite one.
    EXPECT_FLOAT_EQ(CanvasScaler::MatchWidthOrHeight({540, 960}, {0, 1920}, 0.5f), 1)
        << "a reference without area leaves the canvas unscaled";
}

// The fields of both modes are filled in at once, so a mode that read the other's fields would
// give a visibly different number.
TEST(CanvasScalerFactorTest, EachModeTakesItsOwnFieldsAndNoFactorFallsBelowTheMinimum) {
    CanvasScaler scaler;
    // The default mode is checked before anything is set, because the next two factor checks rely
    // on it.
    EXPECT_EQ(scaler.uiScaleMode, CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler.scaleFactor = 2.5f;
    scaler.referenceResolution = {1080, 1920};
    // Match 1 uses the height alone. For 540 x 960 that would give 0.5, well apart from the
    // constant 2.5 expected below.
    scaler.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({540, 960}), 2.5f) << "constant pixel size ignores the screen";
    // Zero is the edge case here: the result is raised to MinScaleFactor, so no canvas gets a
    // factor of 0.
    scaler.scaleFactor = 0;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({540, 960}), CanvasScaler::MinScaleFactor);

    // scaleFactor is still 0 from the step above, so 720/1920 = 0.375 can come from the screen and
    // the reference alone.
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({1280, 720}), 0.375f)
        << "scale with screen size ignores the factor";
    // By height the factor would be 10/1920, about 0.005, so the minimum has to hold in this mode
    // too.
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({5, 10}), CanvasScaler::MinScaleFactor);
}

class CanvasScalerTest : public UiTest {
protected:
    // A root canvas scaled like the shipped menus: authored for 1080 x 1920.
    Engine::GameObject& MakeScaledCanvas(const std::string& name, float match = 0.5f) {
        // The scaler goes on the same object as the root canvas, which is where the canvas looks
        // for it.
        auto& canvas = MakeCanvas(name);
        scaler = &canvas.AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = match;
        return canvas;
    }

    // Set by MakeScaledCanvas to the scaler it made last, and null before that, so a test must
    // make its canvas before using this.
    CanvasScaler* scaler = nullptr;
};

TEST_F(CanvasScalerTest, TheCanvasTakesItsFactorFromTheRootCanvasScalerWhileItIsEnabled) {
    // The control case: without a scaler this canvas keeps factor 1 whatever the resolution.
    auto& plain = MakeCanvas("plain");
    // Match 1 leaves the height to decide: 720/1920 = 0.375 and 3840/1920 = 2 in the checks below.
    auto& root = MakeScaledCanvas("root", 1);
    auto& nestedObject = Engine::GameObject::Create("nested", &root.transform());
    nestedObject.AddComponent<Engine::RectTransform>();
    auto& nested = nestedObject.AddComponent<Engine::Canvas>();
    // A scaler on a nested canvas has no say: the root's factor holds for the whole hierarchy.
    auto& nestedScaler = nestedObject.AddComponent<CanvasScaler>();
    // The nested scaler stays in its default constant mode, so it would yield 3 if it were asked.
    // No expected factor equals 3, which makes such a mistake show.
    nestedScaler.scaleFactor = 3;
    const auto& canvas = *root.GetComponent<Engine::Canvas>();

    // No frame is played between a resolution change and the checks after it, so scaleFactor() has
    // to be right as soon as it is read.
    Engine::Screen::SetResolution(1280, 720);
    EXPECT_FLOAT_EQ(plain.GetComponent<Engine::Canvas>()->scaleFactor(), 1);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.375f);
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 0.375f);
    EXPECT_EQ(&nested.rootCanvas(), &canvas);
    Engine::Screen::SetResolution(2160, 3840);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2) << "the factor follows the screen";

    // The screen is still 2160 x 3840, so the drop from 2 to 1 comes from disabling the scaler.
    // The nested canvas falls back with its root and does not turn to its own enabled scaler.
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 1);
}

// The canvas measures the screen size divided by the factor, children are placed in those units,
// and GetScreenRect multiplies back. With 1280 x 720 and match 1 the canvas is 3413.33 x 1920; the
// middle child's lower-left corner is at (1706.67 + 100 - 100, 960 - 50 - 50) = (1706.67, 860),
// which times 0.375 is (640, 322.5).
TEST_F(CanvasScalerTest, RectanglesAreLaidOutInCanvasUnitsAndLandOnTheScreenTimesTheFactor) {
    struct Case {
        const char* name;
        Vector2 screen;
        float match;
        Rect canvasRect;  // the root canvas's own rectangle, in canvas units
        Rect middle;      // a 200 x 100 child anchored in the middle, 100 right and 50 down
        Rect stretched;   // a child stretched over the canvas with 40 units of margin
    };
    const Case cases[] = {
        {"the reference screen",
         {1080, 1920},
         0.5f,
         {0, 0, 1080, 1920},
         {540, 860, 200, 100},
         {40, 40, 1000, 1840}},
        {"half the reference", {540, 960}, 0.5f, {0, 0, 1080, 1920}, {270, 430, 100, 50}, {20, 20, 500, 920}},
        // Factor 0.6666667: 1920 x 1080 canvas units.
        {"landscape, blended",
         {1280, 720},
         0.5f,
         {0, 0, 1920, 1080},
         {640, 293.3333f, 133.3333f, 66.6667f},
         {26.6667f, 26.6667f, 1226.6667f, 666.6667f}},
        // Factor 0.375: 3413.33 x 1920 canvas units.
        {"landscape, by the height",
         {1280, 720},
         1,
         {0, 0, 3413.3333f, 1920},
         {640, 322.5f, 75, 37.5f},
         {15, 15, 1250, 690}},
    };
    // One canvas and one pair of children serve the whole table, so each case also checks that
    // nothing stays behind from the previous screen.
    auto& canvas = MakeScaledCanvas("menu");
    auto& middle =
        Engine::GameObject::Create("middle", &canvas.transform()).AddComponent<Engine::RectTransform>();
    // No anchors or pivot are set here: the expected rectangles depend on both being in the middle
    // by default.
    middle.sizeDelta = {200, 100};
    middle.anchoredPosition = {100, -50};
    auto& stretched =
        Engine::GameObject::Create("stretched", &canvas.transform()).AddComponent<Engine::RectTransform>();
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    // With anchors at opposite corners, sizeDelta is added to the parent's size: 1080 - 80 = 1000
    // units, which leaves 40 on either side.
    stretched.sizeDelta = {-80, -80};
    const auto& canvasRect = *canvas.GetComponent<Engine::RectTransform>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Screen::SetResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        scaler->matchWidthOrHeight = c.match;
        // rect() is in canvas units while GetScreenRect() below is in pixels. The root's screen
        // rectangle must cover the screen exactly whatever the factor, e.g. 3413.33 * 0.375 =
        // 1280.
        ExpectRectNear(canvasRect.rect(), c.canvasRect);
        ExpectRectNear(canvasRect.GetScreenRect(), {0, 0, c.screen.x, c.screen.y});
        ExpectRectNear(middle.GetScreenRect(), c.middle);
        ExpectRectNear(stretched.GetScreenRect(), c.stretched);
    }
}

TEST_F(CanvasScalerTest, HitTestingFollowsTheScaledRectangles) {
    struct Case {
        const char* name;
        Vector2 point;  // screen pixels
        bool hit;
    };
    // At 540 x 960 the factor is 0.5: the image at (100, 200) sized 300 x 100 units covers pixels
    // (50, 100) to (200, 150).
    const Case cases[] = {
        {"inside, near the lower-left corner", {51, 101}, true},
        {"inside, near the upper-right corner", {199, 149}, true},
        {"right of it, where the unscaled image would be", {250, 120}, false},
        {"above it, where the unscaled image would be", {120, 250}, false},
        {"left of it", {49, 120}, false},
    };
    Engine::Screen::SetResolution(540, 960);
    auto& canvas = MakeScaledCanvas("menu");
    auto& image = MakeImage("image", canvas, 100, 200, 300, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is the one graphic on the canvas, so a miss must give null.
        EXPECT_EQ(events().Raycast(c.point), c.hit ? &image : nullptr);
    }

    // A scripted tap at the scaled place reaches the image's handler through the pointer dispatch.
    auto& button = image.gameObject().AddComponent<Engine::Button>();
    // The listener captures this local by reference, so it must outlive the script played below.
    int clicks = 0;
    button.onClick.AddListener(Engine::Delegate<void()>([&] { ++clicks; }));
    Engine::InputScript script;
    // The second tap, at (250, 250), lies within the unscaled rectangle (100, 200) to (400, 300)
    // but outside the scaled one, so one click in total proves that dispatch uses the scaled
    // place.
    script.At(1).Tap(0, {125, 125}).Wait(1).Tap(0, {250, 250});
    Play(script);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasScalerTest, TheJoystickRadiusAndHandleAreInScreenPixelsOfTheScaledCanvas) {
    Engine::Screen::SetResolution(540, 960);
    auto& canvas = MakeScaledCanvas("menu");
    // The area spans the full 1080 x 1920 units, so a press anywhere on the 540 x 960 screen lands
    // on it.
    auto& area = MakeImage("area", canvas, 0, 0, 1080, 1920).gameObject();
    auto& base = Engine::GameObject::Create("base", &area.transform());
    auto& background = base.AddComponent<Engine::RectTransform>();
    background.sizeDelta = {200, 200};  // a radius of 100 units, 50 pixels
    auto& handle =
        Engine::GameObject::Create("handle", &base.transform()).AddComponent<Engine::RectTransform>();
    handle.sizeDelta = {80, 80};
    auto& joystick = area.AddComponent<Engine::Joystick>();
    joystick.background = background;
    joystick.handle = handle;
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(joystick.Radius(), 50);

    const Vector2 press{100, 150};
    Engine::InputScript script;
    // The offset (30, -40) is 50 pixels long, exactly the scaled radius, so the value is (30/50,
    // -40/50) = (0.6, -0.8). A radius left in units would give half of that.
    script.At(1).PointerDown(0, press).At(2).PointerMove(0, press + Vector2(30, -40));
    Play(script);
    EXPECT_NEAR(joystick.Horizontal(), 0.6f, 1e-4f);
    EXPECT_NEAR(joystick.Vertical(), -0.8f, 1e-4f);
    // The base is centred on the press, and its 200 units make 100 pixels, hence the 50 taken off
    // both coordinates.
    ExpectRectNear(background.GetScreenRect(), {press.x - 50, press.y - 50, 100, 100});
    // The handle's 80 units make 40 pixels, so its corner is 20 left of and below the point the
    // finger moved to.
    ExpectRectNear(handle.GetScreenRect(), {press.x + 30 - 20, press.y - 40 - 20, 40, 40});

    // Released in a script of its own, so that the checks above see the joystick while it is still
    // held.
    Engine::InputScript release;
    release.At(1).PointerUp(0, press);
    Play(release);
    EXPECT_EQ(background.anchoredPosition, Vector2(0, 0)) << "the base rests where it was authored";
    // At rest the base is centred on the area, whose middle is (540/2, 960/2) = (270, 480) in
    // pixels.
    ExpectRectNear(background.GetScreenRect(), {270 - 50, 480 - 50, 100, 100});
}

}  // namespace
