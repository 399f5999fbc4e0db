// Tests of frame-exact input: scripted and posted events land in their frame, pointers and keys report
// pressed/held/released per frame, touches keep their ids, and unmatched events change nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Runtime.h"
#include "support/HeadlessRuntime.h"

namespace {

using Engine::Input;
using Engine::InputEvent;
using Engine::InputScript;
using Engine::KeyCode;
using Engine::TouchPhase;
using Engine::Vector2;

// Records, in every Update, what polling sees, so tests can compare frames.
class Probe : public Engine::Behaviour {
public:
    // One row per Update. The probe exists before the first frame, so frames[i] describes frame i
    // + 1.
    struct Seen {
        bool down, held, up;
        Vector2 mouse;
        int touches;
        bool spaceDown, space, spaceUp;
    };
    std::vector<Seen> frames;
    void Update() override {
        Engine::Vector3 mouse = Input::mousePosition();
        // The values fill Seen by position, so their order must match its members. Swapping two of
        // the bools would still compile.
        frames.push_back({Input::GetMouseButtonDown(0),
                          Input::GetMouseButton(0),
                          Input::GetMouseButtonUp(0),
                          {mouse.x, mouse.y},
                          Input::touchCount(),
                          Input::GetKeyDown(KeyCode::Space),
                          Input::GetKey(KeyCode::Space),
                          Input::GetKeyUp(KeyCode::Space)});
    }
};

// Startup must come before the probe is created, so that there is a running runtime to hold the
// object. The pointer is only borrowed: the component belongs to its GameObject.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.Startup();
        probe = &Engine::GameObject::Create("probe").AddComponent<Probe>();
    }
    Engine::Runtime runtime{Testing::BareOptions()};
    Probe* probe = nullptr;
};

TEST_F(InputTest, ScriptedPointerIsPressedHeldAndReleasedInItsFrames) {
    InputScript script;
    // At sets the frame for the calls chained after it, until the next At.
    script.At(2).PointerDown(0, {10, 20}).At(3).PointerMove(0, {30, 40}).At(5).PointerUp(0, {50, 60});
    Input::Play(script);
    runtime.RunFrames(6);
    ASSERT_EQ(probe->frames.size(), 6u);
    struct Expected {
        bool down, held, up;
        Vector2 mouse;
        int touches;
    };
    // Frame 4 has no event and repeats the held state. In frame 5 the button is no longer held,
    // yet the released pointer still counts as a touch. It is gone in frame 6, while the mouse
    // stays at its last position.
    const Expected expected[] = {
        {false, false, false, {0, 0}, 0},  {true, true, false, {10, 20}, 1},
        {false, true, false, {30, 40}, 1}, {false, true, false, {30, 40}, 1},
        {false, false, true, {50, 60}, 1}, {false, false, false, {50, 60}, 0},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(probe->frames[i].down, expected[i].down);
        EXPECT_EQ(probe->frames[i].held, expected[i].held);
        EXPECT_EQ(probe->frames[i].up, expected[i].up);
        EXPECT_EQ(probe->frames[i].mouse, expected[i].mouse);
        EXPECT_EQ(probe->frames[i].touches, expected[i].touches);
    }
}

// Held is the state after all of the frame's events, so a press and release within one frame leave
// it false. The edges are kept separately, which lets a tap shorter than a frame still be noticed.
TEST_F(InputTest, DownAndUpInOneFrameReportBothEdgesButNotHeld) {
    InputScript script;
    script.At(1).PointerDown(0, {1, 1}).PointerUp(0, {2, 2}).KeyDown(KeyCode::Space).KeyUp(KeyCode::Space);
    Input::Play(script);
    runtime.RunFrame();
    const auto& seen = probe->frames.back();
    EXPECT_TRUE(seen.down);
    EXPECT_TRUE(seen.up);
    EXPECT_FALSE(seen.held);
    EXPECT_TRUE(seen.spaceDown);
    EXPECT_TRUE(seen.spaceUp);
    EXPECT_FALSE(seen.space);
}

TEST_F(InputTest, KeysReportDownOnceHeldUntilUpAndUpOnce) {
    InputScript script;
    // Pressing for 3 frames from frame 1 gives down in frame 1, held in frames 1 to 3 and up in
    // frame 4, the first frame in which the key is not held.
    script.At(1).Press(KeyCode::Space, 3);
    Input::Play(script);
    runtime.RunFrames(5);
    const bool down[] = {true, false, false, false, false};
    const bool held[] = {true, true, true, false, false};
    const bool up[] = {false, false, false, true, false};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(probe->frames[i].spaceDown, down[i]);
        EXPECT_EQ(probe->frames[i].space, held[i]);
        EXPECT_EQ(probe->frames[i].spaceUp, up[i]);
    }
}

TEST_F(InputTest, PostedEventsArriveInTheNextFrameAndNotBefore) {
    runtime.RunFrames(2);
    Input::Post(InputEvent::KeyDown(KeyCode::Escape));
    // Posting only queues the event; the polled state stays as it was until a frame runs.
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    runtime.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::F1));
}

TEST_F(InputTest, EventsQueuedForAFrameThatHasPassedArriveInTheNextFrameAfterItsOwn) {
    runtime.RunFrames(5);
    auto& system = runtime.Get<Engine::InputSystem>();
    // Five frames have run, so frame 6 is next. B is on time, A is queued for a frame already
    // past, and C must wait for frame 7.
    system.Queue(6, InputEvent::KeyDown(KeyCode::B));
    system.Queue(2, InputEvent::KeyDown(KeyCode::A));
    system.Queue(7, InputEvent::KeyDown(KeyCode::C));
    runtime.RunFrame();  // frame 6
    const auto& events = system.frameEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key, KeyCode::B);
    EXPECT_EQ(events[1].key, KeyCode::A) << "a late event comes after those queued for the frame";
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
    runtime.RunFrame();  // frame 7
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    // Nothing is left over, so the late event was consumed in frame 6 and does not arrive again.
    EXPECT_EQ(system.pendingCount(), 0u);
}

TEST_F(InputTest, TouchesKeepTheirIdsOrderAndPhases) {
    InputScript script;
    // Pointer 7 goes down before pointer 3 moves within frame 2, yet finger 3 keeps index 0 below,
    // because touches are listed in the order they were pressed.
    script.At(1).PointerDown(3, {100, 100}).At(2).PointerDown(7, {500, 500}).PointerMove(3, {110, 90});
    script.At(3).PointerUp(3, {110, 90});
    Input::Play(script);

    runtime.RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "pointer 3 is not the primary pointer";

    runtime.RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    auto first = Input::GetTouch(0), second = Input::GetTouch(1);
    EXPECT_EQ(first.fingerId, 3);
    EXPECT_EQ(first.phase, TouchPhase::Moved);
    // The delta is (110, 90) minus (100, 100), while the press position stays where the finger
    // first went down.
    EXPECT_EQ(first.deltaPosition, Vector2(10, -10));
    EXPECT_EQ(first.pressPosition, Vector2(100, 100));
    EXPECT_EQ(second.fingerId, 7);
    EXPECT_EQ(second.phase, TouchPhase::Began);

    runtime.RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    // A lifted finger stays listed for the frame in which it ends, so its release can be seen by
    // polling.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    runtime.RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    // With finger 3 gone, finger 7 moves from index 1 to index 0. Code that follows a finger
    // across frames must therefore match fingerId, not the index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    // One touch is left, so 0 is the only valid index.
    EXPECT_THROW(Input::GetTouch(1), Engine::IndexOutOfRangeError);
    EXPECT_THROW(Input::GetTouch(-1), Engine::IndexOutOfRangeError);
}

// Of the seven scripted events two survive. The releases come before any press, the second presses
// find the pointer and the key already down, and pointer 4 moves without being down.
TEST_F(InputTest, UnmatchedEventsAreDroppedFromTheFrame) {
    InputScript script;
    script.At(1).PointerUp(2, {5, 5}).KeyUp(KeyCode::W).PointerDown(2, {1, 1}).PointerDown(2, {9, 9});
    // Without a new At, these calls still belong to frame 1.
    script.KeyDown(KeyCode::W).KeyDown(KeyCode::W).PointerMove(4, {3, 3});
    Input::Play(script);
    runtime.RunFrame();
    const auto& events = runtime.Get<Engine::InputSystem>().frameEvents();
    ASSERT_EQ(events.size(), 2u) << "only the first down of pointer 2 and the first W down change anything";
    EXPECT_EQ(events[0].kind, Engine::InputEventKind::PointerDown);
    EXPECT_EQ(events[0].position, Vector2(1, 1));
    EXPECT_EQ(events[1].kind, Engine::InputEventKind::KeyDown);
    // The ignored second press at (9, 9) must not move the touch either.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 1));
}

// Pointer 0 also stands for the mouse, so its move counts without a press, unlike that of pointer
// 4 in the test above. It sets the position but creates no touch.
TEST_F(InputTest, PrimaryPointerHoverMovesTheMouseWithoutPressing) {
    InputScript script;
    script.At(1).PointerMove(0, {321, 654});
    Input::Play(script);
    runtime.RunFrame();
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(321, 654, 0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DragScriptSpreadsMovesOverFramesAndReleasesAfterTheLast) {
    InputScript script;
    script.At(1).Drag(0, {0, 0}, {40, 80}, 4);
    // The press takes frame 1, the four moves frames 2 to 5, and the release frame 6.
    EXPECT_EQ(script.lastFrame(), 6);
    Input::Play(script);
    std::vector<Vector2> positions;
    for (int i = 0; i < 6; ++i) {
        runtime.RunFrame();
        positions.push_back({Input::mousePosition().x, Input::mousePosition().y});
    }
    // Each move covers a quarter of the way, (40, 80) / 4 = (10, 20). The last position appears
    // twice because the release happens where the final move ended.
    const std::vector<Vector2> expected{{0, 0}, {10, 20}, {20, 40}, {30, 60}, {40, 80}, {40, 80}};
    EXPECT_EQ(positions, expected);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, OtherMouseButtonsAndKeysOutsideTheEnumerationAreNeverPressed) {
    InputScript script;
    // None and Count are enumerators but not real keys, so pressing them must leave no trace in
    // the key state.
    script.At(1).PointerDown(0, {1, 1}).KeyDown(KeyCode::None).KeyDown(KeyCode::Count);
    Input::Play(script);
    runtime.RunFrame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(2));
    // A held pointer is not a key, so anyKey stays false although button 0 is down.
    EXPECT_FALSE(Input::anyKey());
}

TEST(KeyCodeTest, EveryKeyHasItsNameForDataAndMessages) {
    EXPECT_EQ(Engine::ToText(KeyCode::F12), "F12");
    EXPECT_EQ(Engine::ToText(KeyCode::LeftArrow), "LeftArrow");
    // Starts at a different value, so the check below proves that parsing wrote the result.
    KeyCode parsed = KeyCode::None;
    EXPECT_TRUE(Engine::EnumParse("Escape", parsed));
    EXPECT_EQ(parsed, KeyCode::Escape);
    // Ties the name table to the number of keys, so a key added without a name fails here.
    EXPECT_EQ(Engine::EnumText<KeyCode>::Entries().size(), static_cast<size_t>(Engine::KeyCodeCount));
}

TEST(ScreenTest, StartsAtPhoneDefaultsInEveryRuntimeAndClampsSizes) {
    {
        // The inner scope ends this runtime before the next one is created, so the changed size
        // and dpi would show up below if they outlived it.
        Engine::Runtime runtime(Testing::BareOptions());
        EXPECT_EQ(Engine::Screen::width(), 1080);
        EXPECT_EQ(Engine::Screen::height(), 1920);
        EXPECT_FLOAT_EQ(Engine::Screen::dpi(), 401);
        // Each side is raised to at least 1 on its own, so both zero and a negative size become 1.
        Engine::Screen::SetResolution(0, -5);
        EXPECT_EQ(Engine::Screen::width(), 1);
        EXPECT_EQ(Engine::Screen::height(), 1);
        Engine::Screen::SetDpi(160);
    }
    Engine::Runtime next(Testing::BareOptions());
    EXPECT_EQ(Engine::Screen::width(), 1080);
    EXPECT_FLOAT_EQ(Engine::Screen::dpi(), 401);
}

}  // namespace
