// Tests of the floating joystick: values from scripted drags (direction, unit-circle clamp, dead zone),
// the base coming to the press, release, a second finger, and the keys driving it when no pointer does.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Joystick.h"

namespace {

using Engine::InputScript;
using Engine::KeyCode;
using Engine::Vector2;
using QuillfenTests::UiTest;

// Either message prints both coordinates, so one failing axis can still be read as a point or
// direction.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << "x of (" << actual.x << ", " << actual.y << ")";
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << "y of (" << actual.x << ", " << actual.y << ")";
}

// A joystick area over the lower-left quarter of the screen; the base (radius 100) rests at its centre.
class JoystickTest : public UiTest {
protected:
    // The area is 540 x 960, so the base rests centred at (270, 480). Its width of 200 gives the
    // radius 100 that the expected values divide by.
    void SetUp() override {
        UiTest::SetUp();
        auto& canvas = MakeCanvas("canvas");
        auto& area = MakeImage("area", canvas, 0, 0, 540, 960).gameObject();
        auto& base = Engine::GameObject::Create("base", &area.transform());
        background = &base.AddComponent<Engine::RectTransform>();
        background->sizeDelta = {200, 200};
        base.AddComponent<Engine::Image>();
        handle =
            &Engine::GameObject::Create("handle", &base.transform()).AddComponent<Engine::RectTransform>();
        handle->sizeDelta = {80, 80};
        joystick = &area.AddComponent<Engine::Joystick>();
        joystick->background = background;
        joystick->handle = handle;
        // A share of the radius: 0.1 of 100 means offsets shorter than 10 pixels count as none.
        joystick->deadZone = 0.1f;
    }
    // Both axes as one vector, ready for ExpectNear.
    Vector2 Value() const { return {joystick->Horizontal(), joystick->Vertical()}; }

    Engine::Joystick* joystick = nullptr;
    Engine::RectTransform* background = nullptr;
    Engine::RectTransform* handle = nullptr;
};

// The value is the offset divided by the radius of 100, shortened to length 1 when it is longer.
// (300, 400) is 500 long and becomes (0.6, 0.8), keeping its direction.
TEST_F(JoystickTest, ADragGivesTheOffsetOverTheRadiusInsideTheUnitCircle) {
    struct Case {
        const char* name;
        Vector2 to;  // relative to the press at (200, 300)
        Vector2 expected;
    };
    // The offset (5, 3) has length 5.8, or 0.058 of the radius, and gives zero. (11, 0) gives the
    // plain 0.11: values past the dead zone are not stretched to start from 0.
    const Case cases[] = {
        {"right", {50, 0}, {0.5f, 0}},
        {"up-left diagonal", {-60, 60}, {-0.6f, 0.6f}},
        {"on the rim", {0, -100}, {0, -1}},
        {"beyond the radius, clamped", {300, 400}, {0.6f, 0.8f}},
        {"inside the dead zone", {5, 3}, {0, 0}},
        {"just outside the dead zone", {11, 0}, {0.11f, 0}},
    };
    const Vector2 press{200, 300};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript script;
        script.At(1).PointerDown(0, press).At(2).PointerMove(0, press + c.to);
        Play(script);
        EXPECT_TRUE(joystick->isHeld());
        ExpectNear(Value(), c.expected);
        // The base comes to the finger, so offsets are measured from the press and not from the
        // resting place.
        ExpectNear(background->GetScreenRect().center(), press);
        // The handle follows the clamped value, not the finger: for the offset (300, 400) it is
        // drawn (60, 80) from the press.
        ExpectNear(handle->GetScreenRect().center(), press + c.expected * 100.f);

        // Lifts the pointer so that the next case starts from rest with a new press.
        InputScript release;
        release.At(1).PointerUp(0, press + c.to);
        Play(release);
        ExpectNear(Value(), {0, 0});
    }
}

TEST_F(JoystickTest, ReleaseReturnsBaseAndHandleToRest) {
    // Records the resting place before the drag, so that the same check afterwards proves a
    // return.
    ExpectNear(background->GetScreenRect().center(), {270, 480});
    InputScript script;
    // Drag ends by lifting the pointer, which is why the joystick is expected free without a
    // further script.
    script.At(1).Drag(0, {100, 100}, {160, 20}, 3);
    Play(script);
    EXPECT_FALSE(joystick->isHeld());
    ExpectNear(Value(), {0, 0});
    ExpectNear(background->GetScreenRect().center(), {270, 480});
    ExpectNear(handle->GetScreenRect().center(), {270, 480});
}

// An 80 pixel offset still reads as 0.8, but the handle is drawn at 0.8 * 100 * 0.5 = 40 pixels,
// from y 300 to 340.
TEST_F(JoystickTest, HandleRangeScalesOnlyHowFarTheHandleIsDrawn) {
    joystick->handleRange = 0.5f;
    InputScript script;
    script.At(1).PointerDown(0, {200, 300}).At(2).PointerMove(0, {200, 380});
    Play(script);
    ExpectNear(Value(), {0, 0.8f});
    ExpectNear(handle->GetScreenRect().center(), {200, 340});
}

TEST_F(JoystickTest, ASecondPointerNeitherTakesOverNorMovesIt) {
    InputScript script;
    script.At(1).PointerDown(0, {200, 300}).At(2).PointerMove(0, {250, 300});
    // The second press lies inside the area, so it is turned away because pointer 0 holds the
    // joystick and not because of where it lands.
    script.At(3).PointerDown(1, {400, 700}).At(4).PointerMove(1, {100, 700});
    Play(script);
    ExpectNear(Value(), {0.5f, 0});
    ExpectNear(background->GetScreenRect().center(), {200, 300});

    InputScript lift;
    // Pointer 0 is still down from the script above, so its value has to survive this.
    lift.At(1).PointerUp(1, {100, 700});
    Play(lift);
    EXPECT_TRUE(joystick->isHeld()) << "only the holding pointer releases it";
    ExpectNear(Value(), {0.5f, 0});
}

TEST_F(JoystickTest, PressesOutsideItsAreaDoNothing) {
    InputScript script;
    // The area ends at x = 540, so neither the press nor the move touches it.
    script.At(1).PointerDown(0, {800, 300}).At(2).PointerMove(0, {700, 300});
    Play(script);
    EXPECT_FALSE(joystick->isHeld());
    ExpectNear(Value(), {0, 0});
}

TEST_F(JoystickTest, ArrowKeysAndWasdDriveItWhenNoPointerHoldsIt) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        Vector2 expected;
    };
    // Two keys at right angles add up to (1, 1), of length 1.414; brought back to length 1, both
    // parts are the square root of 0.5, about 0.707.
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {
        {"right arrow", {KeyCode::RightArrow}, {1, 0}},
        {"A", {KeyCode::A}, {-1, 0}},
        {"W", {KeyCode::W}, {0, 1}},
        {"down arrow", {KeyCode::DownArrow}, {0, -1}},
        {"right and left cancel", {KeyCode::RightArrow, KeyCode::A}, {0, 0}},
        {"arrow and letter of one side count once", {KeyCode::RightArrow, KeyCode::D}, {1, 0}},
        {"up and right, kept in the unit circle", {KeyCode::UpArrow, KeyCode::D}, {diagonal, diagonal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript press;
        for (KeyCode key : c.keys) press.KeyDown(key);
        Play(press);
        ExpectNear(Value(), c.expected);
        // Keys have no press to follow, so the base stays at (270, 480) and the handle moves from
        // there.
        ExpectNear(handle->GetScreenRect().center(), Vector2(270, 480) + c.expected * 100.f);
        InputScript release;
        // A key left down would add to the next case's direction.
        for (KeyCode key : c.keys) release.KeyUp(key);
        Play(release);
        ExpectNear(Value(), {0, 0});
    }
}

TEST_F(JoystickTest, APointerHoldingItOverridesTheKeys) {
    InputScript script;
    // The arrow goes down first and stays down. The expected x of 0 shows that the pointer's value
    // replaces the keys' and is not added to it.
    script.KeyDown(KeyCode::LeftArrow).PointerDown(0, {200, 300}).At(2).PointerMove(0, {200, 350});
    Play(script);
    ExpectNear(Value(), {0, 0.5f});
    InputScript release;
    release.PointerUp(0, {200, 350});
    Play(release);
    // With the pointer up, the arrow still held takes over again.
    ExpectNear(Value(), {-1, 0});
}

TEST_F(JoystickTest, DeactivatingItWhileHeldReleasesIt) {
    InputScript script;
    script.At(1).PointerDown(0, {200, 300}).At(2).PointerMove(0, {260, 300});
    Play(script);
    ASSERT_TRUE(joystick->isHeld());
    // No pointer up is sent and no frame is played, so deactivation itself has to clear the hold
    // and the value.
    joystick->gameObject().SetActive(false);
    EXPECT_FALSE(joystick->isHeld());
    ExpectNear(Value(), {0, 0});
}

}  // namespace
