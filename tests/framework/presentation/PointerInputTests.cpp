// Single-pointer runner input through the real pointer dispatch: one finger followed from down to up, a
// second finger ignored, listeners joining and leaving mid-press, disabling mid-drag, and the demo runner
// controller's limits and smoothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "PresentationTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/input/RunnerController.h"
#include "framework/presentation/input/SinglePointerRunnerInputHandler.h"

namespace {

using Engine::Vector2;
using PresentationTesting::Journal;
using Quillfen::Common::Input::ISinglePointerRunnerInputListener;
using Quillfen::Common::Input::SinglePointerInputHandler;
using Quillfen::Common::Input::SinglePointerRunnerInputHandler;
using Quillfen::Common::Input::Demo::Drag::RunnerController;

// Writes each callback into the shared journal as "label:what", so one list shows the order of
// calls across several listeners. The start is recorded before onStart runs, so whatever onStart
// sets off lands behind it.
class RecordingListener : public ISinglePointerRunnerInputListener {
public:
    // The journal is kept by reference and has to outlive the listener.
    RecordingListener(Journal& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void OnInputStart() override {
        journal.Add(label + ":start");
        if (onStart) onStart();
    }
    // The numbers become text that the tests compare exactly, so scripts use distances that divide
    // evenly: 50 pixels at 100 per inch give "0.5".
    void OnDrag(Vector2 drag) override { journal.Add(fmt::format("{}:drag({}, {})", label, drag.x, drag.y)); }
    void OnInputEnd() override { journal.Add(label + ":end"); }
    Journal& journal;
    std::string label;
    // Empty unless a test sets it; lets a listener act on the handler from inside a notification.
    std::function<void()> onStart;
};

// A canvas with one input area that fills the screen and carries the handler. Scripts feed pointer
// events, the handler turns them into listener calls, and the journal holds the result.
class PointerInputTest : public PresentationTesting::PresentationTest {
protected:
    void SetUp() override {
        // Must come first: it starts the runtime in which the objects below are created.
        PresentationTest::SetUp();
        Engine::Screen::SetDpi(100);  // one inch is 100 pixels
        auto& canvas = Engine::GameObject::Create("Canvas");
        canvas.AddComponent<Engine::RectTransform>();
        canvas.AddComponent<Engine::Canvas>();
        area = &Engine::GameObject::Create("InputArea", &canvas.transform());
        auto& rect = area->AddComponent<Engine::RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};  // the whole screen
        // Alpha 0 keeps the area from showing, yet pointer events still arrive at its object.
        area->AddComponent<Engine::Image>().color = {0, 0, 0, 0};
        handler = &area->AddComponent<SinglePointerRunnerInputHandler>();
    }
    // Plays the script and runs its frames.
    void Play(const Engine::InputScript& script) {
        // Frame numbers in a script count from this call, which is why follow-up scripts begin at
        // frame 1 again.
        Engine::Input::Play(script);
        // Runs just far enough for the last step to be delivered. A finger without an up step
        // stays held afterwards, and several tests build on that.
        runtime.RunFrames(script.lastFrame());
    }

    // Declared before the listeners, which hold a reference to it: members are destroyed in
    // reverse order.
    Journal journal;
    // Members, so that they outlive the scene tear-down, which ends a gesture still held.
    RecordingListener listener{journal, "L"};
    RecordingListener a{journal, "A"};
    RecordingListener b{journal, "B"};
    RecordingListener c{journal, "C"};
    // Both pointers refer to objects of the scene, are set in SetUp and are not owned here.
    Engine::GameObject* area = nullptr;
    SinglePointerRunnerInputHandler* handler = nullptr;
};

// Drags are cumulative from the press, not steps between events. From (500, 500) to (650, 400) is
// (150, -100) pixels, so (1.5, -1) inches. The up event first reports its own position as a last
// drag, then the end.
TEST_F(PointerInputTest, FollowsOnePointerAndReportsItsDragInInches) {
    handler->AddListener(&listener);
    Engine::InputScript script;
    script.At(1).PointerDown(0, {500, 500}).At(2).PointerMove(0, {550, 500}).At(3).PointerMove(0, {650, 400});
    script.At(4).PointerUp(0, {700, 300});
    // Not the Play helper, because the state has to be read after one frame, while the finger is
    // still down.
    Engine::Input::Play(script);
    runtime.RunFrame();
    EXPECT_TRUE(handler->Input());
    runtime.RunFrames(3);
    EXPECT_FALSE(handler->Input());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"L:start", "L:drag(0.5, 0)", "L:drag(1.5, -1)",
                                                       "L:drag(2, -2)", "L:end"}));
}

TEST_F(PointerInputTest, ASecondFingerIsIgnoredForItsWholeLife) {
    handler->AddListener(&listener);
    Engine::InputScript script;
    script.At(1).PointerDown(0, {100, 100});
    script.At(2).PointerDown(1, {800, 800});
    // The second finger moves first in this frame, yet only one drag is recorded: (200 - 100) /
    // 100 = 1, from finger 0.
    script.At(3).PointerMove(1, {900, 800}).PointerMove(0, {200, 100});
    // The finger lifts where it already was, and the up still reports the drag; hence "drag(1, 0)"
    // twice.
    script.At(4).PointerUp(0, {200, 100});
    script.At(5).PointerMove(1, {1000, 800});  // still the second finger: ignored after the first lifted
    script.At(6).PointerUp(1, {1000, 800});
    // With both earlier fingers lifted, a new id is followed, measured from its own press: (400 -
    // 300) / 100 = 1.
    script.At(7).PointerDown(2, {300, 300});
    script.At(8).PointerUp(2, {400, 300});
    Play(script);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"L:start", "L:drag(1, 0)", "L:drag(1, 0)", "L:end",
                                                       "L:start", "L:drag(1, 0)", "L:end"}));
}

TEST_F(PointerInputTest, AListenerJoiningMidPressStartsAtOnceAndLeavingEnds) {
    RecordingListener& first = a;
    RecordingListener& late = b;
    handler->AddListener(&first);
    Engine::InputScript script;
    script.At(1).PointerDown(0, {100, 100});
    // The script has no up step, so finger 0 stays held through the checks that follow.
    Play(script);
    // No frame runs between joining and the check: the start is delivered inside AddListener.
    handler->AddListener(&late);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:start", "B:start"}));

    journal.Clear();
    Engine::InputScript more;
    more.At(1).PointerMove(0, {300, 100});
    Play(more);
    // The last added first.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B:drag(2, 0)", "A:drag(2, 0)"}));

    journal.Clear();
    // The end is also delivered inside the call, and without the zero drag that disabling sends.
    handler->RemoveListener(&first);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:end"}));
    Engine::InputScript end;
    end.At(1).PointerUp(0, {300, 100});
    // Only the remaining listener hears the lift; "A:end" is still in the journal from the removal
    // above.
    Play(end);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:end", "B:drag(2, 0)", "B:end"}));

    // Without a pointer held, joining and leaving are silent.
    journal.Clear();
    handler->RemoveListener(&late);
    handler->AddListener(&first);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(handler->ListenerCount(), 1u);
}

// While a pointer is held, RemoveListener ends the listener it is given even if that one was never
// added. A listener must therefore cope with an end that had no start. The listener that did join
// hears nothing and stays registered.
TEST_F(PointerInputTest, RemovingAListenerThatNeverJoinedWhileAPointerIsHeldStillEndsIt) {
    handler->AddListener(&a);
    Engine::InputScript script;
    script.At(1).PointerDown(0, {100, 100});
    Play(script);
    journal.Clear();
    handler->RemoveListener(&c);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:end"}));
    EXPECT_EQ(handler->ListenerCount(), 1u);
}

// The zero drag comes before the end, so a listener that derives a position from the drag goes
// back to where the press began. Both calls happen inside SetEnabled, with no frame in between.
TEST_F(PointerInputTest, DisablingMidDragEndsTheGestureWithAZeroDrag) {
    handler->AddListener(&listener);
    Engine::InputScript script;
    script.At(1).PointerDown(0, {100, 100}).At(2).PointerMove(0, {250, 100});
    Play(script);
    handler->SetEnabled(false);
    EXPECT_FALSE(handler->Input());
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"L:start", "L:drag(1.5, 0)", "L:drag(0, 0)", "L:end"}));

    // The old finger's later events are ignored, also after enabling again.
    handler->SetEnabled(true);
    // Cleared after enabling again, so the check covers just the old finger's move and lift.
    journal.Clear();
    Engine::InputScript rest;
    rest.At(1).PointerMove(0, {300, 100}).At(2).PointerUp(0, {300, 100});
    Play(rest);
    EXPECT_TRUE(journal.calls.empty());
}

// Notification runs from the last added to the first: C, B, A. B removes itself inside its own
// start, and as the pointer is held its end is nested there. A, still waiting for its turn, must
// not be skipped by the removal.
TEST_F(PointerInputTest, AListenerMayRemoveItselfDuringANotification) {
    handler->AddListener(&a);
    handler->AddListener(&b);
    handler->AddListener(&c);
    b.onStart = [&] { handler->RemoveListener(&b); };
    Engine::InputScript script;
    script.At(1).PointerDown(0, {100, 100});
    Play(script);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:start", "B:start", "B:end", "A:start"}));
    EXPECT_EQ(handler->ListenerCount(), 2u);
}

// The drag is position minus press position: 480 - 160 = 320 and 0 - 160 = -160 pixels. A density
// of 0 cannot be a divisor, so FallbackDpi takes its place.
TEST_F(PointerInputTest, TheDragIsMeasuredWithAFallbackDensityWhenTheScreenReportsNone) {
    Engine::Screen::SetDpi(0);
    Engine::PointerEventData data;
    data.position = {480, 0};
    data.pressPosition = {160, 160};
    const Vector2 drag = SinglePointerRunnerInputHandler::CalculateCumulativeDrag(data);
    EXPECT_FLOAT_EQ(drag.x, 320 / SinglePointerRunnerInputHandler::FallbackDpi);
    EXPECT_FLOAT_EQ(drag.y, -160 / SinglePointerRunnerInputHandler::FallbackDpi);
    // The lowest int, so it cannot be mistaken for the finger ids 0, 1 and 2 of the scripts.
    EXPECT_EQ(SinglePointerInputHandler::NullPointerID, INT_MIN);
}

// Adds an object whose controller is wired to the handler, so a test can either call the
// controller directly or send real pointer events.
class RunnerControllerTest : public PointerInputTest {
protected:
    void SetUp() override {
        PointerInputTest::SetUp();
        runner = &Built([&]() -> Engine::GameObject& {
            auto& object = Engine::GameObject::Create("Runner");
            controller = &object.AddComponent<RunnerController>();
            // Set inside the build function, before the object wakes up, so the controller has its
            // handler by the time it registers.
            controller->singlePointerRunnerInputHandler = handler;
            return object;
        });
    }
    Engine::GameObject* runner = nullptr;
    RunnerController* controller = nullptr;
};

// The target is pivot position + (drag - pivot drag) * 5.5, held within -4.5 and 4.5. On reaching
// a limit, both pivots move to the current point. With the pivots left at 0, the target would stay
// at 4.5 until the drag fell below 4.5 / 5.5, about 0.82.
TEST_F(RunnerControllerTest, AReachedLimitMovesTheReferenceSoThatDraggingBackActsAtOnce) {
    EXPECT_EQ(handler->ListenerCount(), 1u);
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 0);
    controller->OnInputStart();
    controller->OnDrag({1, 0});  // 5.5 would pass the limit
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 4.5f);
    EXPECT_FLOAT_EQ(controller->PivotPosX(), 4.5f);
    EXPECT_FLOAT_EQ(controller->PivotDragX(), 1);
    controller->OnDrag({0.5f, 0});
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 4.5f - 0.5f * 5.5f);  // 1.75

    // Measured from the pivots of the upper limit: 4.5 + (-2 - 1) * 5.5 = -12, which is cut to
    // -4.5 and moves the pivots again.
    controller->OnDrag({-2, 0});  // 4.5 - 3 * 5.5: below the lower limit
    EXPECT_FLOAT_EQ(controller->TargetPosX(), -4.5f);
    EXPECT_FLOAT_EQ(controller->PivotDragX(), -2);
    controller->OnDrag({-1.5f, 0});
    EXPECT_FLOAT_EQ(controller->TargetPosX(), -4.5f + 0.5f * 5.5f);
}

TEST_F(RunnerControllerTest, TheObjectApproachesItsTargetAndLandsWhenTheFactorReachesOne) {
    controller->OnInputStart();
    controller->OnDrag({0.5f, 0});  // target 2.75
    runtime.RunFrame();
    // The default speed of 12 times a frame of 1/60 s: each frame covers a fifth of the way that
    // remains.
    const float factor = 12.0f / 60.0f;
    EXPECT_NEAR(runner->transform().position().x, 2.75f * factor, 1e-5f);
    runtime.RunFrame();
    // After two frames 0.8 * 0.8 = 0.64 of the way is left, so x is 2.75 * 0.36 = 0.99.
    EXPECT_NEAR(runner->transform().position().x, 2.75f * (1 - (1 - factor) * (1 - factor)), 1e-5f);
    EXPECT_FLOAT_EQ(runner->transform().position().y, 0);

    controller->lerpSpeed = 60;  // 60 times the frame of 1/60 s
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(runner->transform().position().x, 2.75f);
}

// The press takes the object's x, here 1, as pivot. 40 pixels are 0.4 inches, so the target is 1 +
// 0.4 * 5.5 = 3.2. The zero drag sent on disabling makes it 1 + 0 * 5.5 = 1, with no frame needed.
TEST_F(RunnerControllerTest, DisablingTheHandlerMidDragSendsTheTargetBackToWhereThePressBegan) {
    runner->transform().SetPosition({1, 2, 3});
    Engine::InputScript script;
    script.At(1).PointerDown(0, {500, 500}).At(2).PointerMove(0, {540, 500});
    Play(script);
    EXPECT_FLOAT_EQ(controller->PivotPosX(), 1);
    EXPECT_NEAR(controller->TargetPosX(), 1 + 0.4f * 5.5f, 1e-5f);
    handler->SetEnabled(false);
    EXPECT_FLOAT_EQ(controller->TargetPosX(), 1);
}

TEST_F(RunnerControllerTest, ADestroyedControllerLeavesTheHandler) {
    Engine::Destroy(*runner);
    // One frame for the destruction to take effect, after which the controller must have left the
    // handler's list.
    runtime.RunFrame();
    EXPECT_EQ(handler->ListenerCount(), 0u);
    Engine::InputScript script;
    script.At(1).PointerDown(0, {500, 500}).At(2).PointerUp(0, {600, 500});
    Play(script);  // no call reaches the destroyed controller
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

}  // namespace
