// SDL events to engine input events: key mapping, window size parsing, pointer coordinates (origin at the
// bottom-left, high-density scaling), touch ids apart from the mouse, ignored events.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/desktop/DesktopGame.h"
#include "app/desktop/DesktopInput.h"

using App::Desktop::DesktopInput;
using Engine::InputEventKind;
using Engine::KeyCode;

// Each pair gives an SDL key code and the engine key it must become. The last two rows show that
// an unmapped key becomes None instead of a neighbour: F13 lies just past the last mapped function
// key, and keypad 5 is not taken for the digit 5.
TEST(DesktopKeys, MapsLettersDigitsArrowsAndFunctionKeys) {
    const std::pair<int, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},         {SDLK_z, KeyCode::Z},           {SDLK_w, KeyCode::W},
        {SDLK_0, KeyCode::Alpha0},    {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},     {SDLK_UP, KeyCode::UpArrow},    {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_SPACE, KeyCode::Space}, {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_F13, KeyCode::None},    {SDLK_KP_5, KeyCode::None},
    };
    for (const auto& [sdl, key] : cases) EXPECT_EQ(App::Desktop::MapKey(sdl), key) << SDL_GetKeyName(sdl);
}

TEST(DesktopWindowSize, ParsesWidthByHeightAndRejectsTheRest) {
    // The separator may be a small or a capital x, and 1 is accepted for either side.
    EXPECT_EQ(App::Desktop::ParseWindowSize("1280x720"), (std::pair{1280, 720}));
    EXPECT_EQ(App::Desktop::ParseWindowSize("1X2"), (std::pair{1, 2}));
    // Each entry breaks one rule: a missing side, a zero or negative size, trailing text, spaces,
    // letters in place of digits, or a width that is too large.
    for (const char* bad :
         {"", "x", "1280", "1280x", "x720", "0x720", "-5x5", "12x7x", "12 x 7", "axb", "99999x10"})
        EXPECT_FALSE(App::Desktop::ParseWindowSize(bad)) << bad;
}

// googletest builds a new fixture for each test, so no pointer, key or window size state carries
// over. The events are built by hand and passed straight to Translate, so no window or SDL event
// queue is involved.
class DesktopPointer : public ::testing::Test {
protected:
    static SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        // The braces zero the event, so fields that a test does not set, such as the repeat count,
        // read as 0.
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        return e;
    }
    // SDL gives finger positions as fractions of the window from the top-left, not as points, so x
    // and y run from 0 to 1 here.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    DesktopInput input;
};

TEST_F(DesktopPointer, MouseIsPointerZeroWithTheOriginAtTheBottomLeft) {
    input.SetWindowSize(200, 100, 1);
    auto down = input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEventKind::PointerDown);
    EXPECT_EQ(down->pointerId, 0);
    // SDL counts y down from the top and the engine up from the bottom: 100 - 20 = 80.
    EXPECT_EQ(down->position, Engine::Vector2(10, 80));
    auto up = input.Translate(MouseButton(SDL_MOUSEBUTTONUP, 0, 100));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEventKind::PointerUp);
    EXPECT_EQ(up->position, Engine::Vector2(0, 0));

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 50;
    // The top edge, y = 0, becomes the full height of 100, just as the bottom edge above became 0.
    move.motion.y = 0;
    auto moved = input.Translate(move);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, InputEventKind::PointerMove);
    EXPECT_EQ(moved->position, Engine::Vector2(50, 100));
}

TEST_F(DesktopPointer, HighDensityWindowsScaleMousePointsToDrawablePixels) {
    input.SetWindowSize(400, 200, 2);  // a 200x100 point window
    auto down = input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_TRUE(down);
    // Points are scaled before y is flipped: x is 10 * 2 = 20 and y is 200 - 20 * 2 = 160.
    EXPECT_EQ(down->position, Engine::Vector2(20, 160));
}

TEST_F(DesktopPointer, IgnoresOtherButtonsAndMouseEventsMadeFromTouches) {
    input.SetWindowSize(200, 100, 1);
    EXPECT_FALSE(input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
    // SDL can also report a touch as a mouse event marked with this id. Passing it on would make
    // one finger act as two pointers.
    EXPECT_FALSE(input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    EXPECT_FALSE(input.Translate(wheel));
}

TEST_F(DesktopPointer, FingersAreSeparatePointersInNormalisedWindowCoordinates) {
    input.SetWindowSize(200, 100, 1);
    // Finger id 0 is used on purpose: it must not end up as pointer 0, which belongs to the mouse.
    auto a = input.Translate(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.25f));
    auto b = input.Translate(Finger(SDL_FINGERDOWN, 7, 1.0f, 1.0f));
    // The release must carry the same pointer id as the press of finger 7, or the engine could not
    // pair them.
    auto bUp = input.Translate(Finger(SDL_FINGERUP, 7, 0, 0));
    ASSERT_TRUE(a && b && bUp);
    EXPECT_NE(a->pointerId, 0);
    EXPECT_NE(a->pointerId, b->pointerId);
    EXPECT_EQ(b->pointerId, bUp->pointerId);
    // 0.5 * 200 = 100 across, and 100 - 0.25 * 100 = 75 up from the bottom.
    EXPECT_EQ(a->position, Engine::Vector2(100, 75));
    EXPECT_EQ(b->position, Engine::Vector2(200, 0));
    EXPECT_EQ(bUp->kind, InputEventKind::PointerUp);
}

TEST_F(DesktopPointer, KeysGoDownAndUpOnceWithoutRepeats) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_d;
    auto down = input.Translate(e);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEventKind::KeyDown);
    EXPECT_EQ(down->key, KeyCode::D);
    // SDL sends further key-down events with repeat set while a key is held; these must give no
    // event.
    e.key.repeat = 1;
    EXPECT_FALSE(input.Translate(e));
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    auto up = input.Translate(e);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEventKind::KeyUp);
    e.key.keysym.sym = SDLK_KP_ENTER;
    // A key without an engine counterpart gives no event at all, not an event that carries None.
    EXPECT_FALSE(input.Translate(e));
}
