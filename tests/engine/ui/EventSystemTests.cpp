// Tests of UI hit testing (hierarchy and canvas order, canvas groups, inactive and disabled elements) and
// pointer dispatch (press targets per pointer id, drags and ups to the pressed object, clicks, buttons).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"

namespace {

using Engine::GameObject;
using Engine::Graphic;
using Engine::InputScript;
using Engine::PointerEventData;
using QuillfenTests::UiTest;

// Shared by the recorders of a test, so the order of events between different objects can be
// checked too. It outlives a single test, which is why SetUp empties it.
std::vector<std::string> g_calls;

// Writes every pointer event it receives into g_calls as "<kind> <object> #<pointer> at (x,y) ...".
class Recorder : public Engine::Behaviour,
                 public Engine::IPointerDownHandler,
                 public Engine::IDragHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler {
public:
    // When set, the object destroys itself from inside its own down handler.
    bool destroyOnDown = false;
    void OnPointerDown(const PointerEventData& e) override {
        Record("down", e);
        // Must stay the last step: Record reads name(), and nothing may touch this object once it
        // is destroyed.
        if (destroyOnDown) Engine::DestroyImmediate(gameObject());
    }
    void OnDrag(const PointerEventData& e) override { Record("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Record("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Record("click", e); }

private:
    // Writes one line per event, such as "drag left #1 at (700,100) delta (600,0) from (100,100)".
    // A down has no "from" part, since it is itself the press.
    void Record(const char* kind, const PointerEventData& e) {
        std::string text =
            fmt::format("{} {} #{} at ({},{})", kind, name(), e.pointerId, e.position.x, e.position.y);
        // Wrapped in std::string so that the text is compared, not the address of the literal.
        if (std::string(kind) == "drag") text += fmt::format(" delta ({},{})", e.delta.x, e.delta.y);
        if (std::string(kind) != "down")
            text += fmt::format(" from ({},{})", e.pressPosition.x, e.pressPosition.y);
        g_calls.push_back(text);
    }
};

class EventSystemTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_calls.clear();
    }
    // Null when no graphic lies at the point; NameAt turns that into "nothing", so a failed check
    // prints a readable name.
    Graphic* HitAt(float x, float y) { return events().Raycast({x, y}); }
    std::string NameAt(float x, float y) {
        Graphic* hit = HitAt(x, y);
        return hit ? hit->name() : "nothing";
    }
};

// back covers (100, 100) to (500, 500) and front (300, 300) to (700, 700). (350, 350) lies in
// both, where the later sibling wins; the other points lie in one alone, or in the child over its
// parent.
TEST_F(EventSystemTest, LaterSiblingsAndChildrenLieOverEarlierOnes) {
    auto& canvas = MakeCanvas("canvas");
    auto& back = MakeImage("back", canvas, 100, 100, 400, 400);
    MakeImage("front", canvas, 300, 300, 400, 400);
    MakeImage("inner", back.gameObject(), 10, 10, 50, 50);  // lies at (110, 110) to (160, 160)

    EXPECT_EQ(NameAt(350, 350), "front");
    EXPECT_EQ(NameAt(150, 250), "back");
    EXPECT_EQ(NameAt(120, 120), "inner");
    EXPECT_EQ(NameAt(650, 650), "front");
    EXPECT_EQ(NameAt(50, 50), "nothing");

    // RaycastAll lists the graphics from the topmost down. inner is absent because the point lies
    // outside it.
    std::vector<Graphic*> all;
    events().RaycastAll({350, 350}, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name(), "front");
    EXPECT_EQ(all[1]->name(), "back");
}

TEST_F(EventSystemTest, CanvasesAreTestedByDescendingSortingOrderThenNewestFirst) {
    // Made first on purpose: by age alone the newer "low" would win, so the first check proves
    // that the sorting order comes before age.
    auto& high = MakeCanvas("high", 5);
    MakeImage("on high", high, 0, 0, 500, 500);
    auto& low = MakeCanvas("low", 0);
    MakeImage("on low", low, 0, 0, 500, 500);
    EXPECT_EQ(NameAt(10, 10), "on high");

    // The order is changed on a live canvas, and the next hit test must already go by it.
    high.GetComponent<Engine::Canvas>()->sortingOrder = -1;
    EXPECT_EQ(NameAt(10, 10), "on low");

    high.GetComponent<Engine::Canvas>()->sortingOrder = 0;
    EXPECT_EQ(NameAt(10, 10), "on low") << "equal orders: the newer canvas is on top";

    // Takes the winning canvas out of the test altogether, so its image no longer covers the older
    // one.
    low.GetComponent<Engine::Canvas>()->SetEnabled(false);
    EXPECT_EQ(NameAt(10, 10), "on high");
}

TEST_F(EventSystemTest, InactiveDisabledAndNonTargetGraphicsLetPointersThrough) {
    auto& canvas = MakeCanvas("canvas");
    MakeImage("back", canvas, 0, 0, 500, 500);
    auto& front = MakeImage("front", canvas, 0, 0, 500, 500);
    // Establishes that front covers back. Without this the checks for "back" below could pass for
    // the wrong reason.
    ASSERT_EQ(NameAt(10, 10), "front");

    // Each switch is turned off alone and restored before the next, so every "back" has a single
    // cause.
    front.raycastTarget = false;
    EXPECT_EQ(NameAt(10, 10), "back");
    front.raycastTarget = true;

    front.SetEnabled(false);
    EXPECT_EQ(NameAt(10, 10), "back");
    front.SetEnabled(true);

    front.gameObject().SetActive(false);
    EXPECT_EQ(NameAt(10, 10), "back");
    front.gameObject().SetActive(true);

    // The canvas is added to front's own object, so disabling it hides front while back, which
    // belongs to the outer canvas, can still be hit.
    auto& nested = front.gameObject().AddComponent<Engine::Canvas>();
    EXPECT_EQ(NameAt(10, 10), "front") << "an enabled nested canvas is part of its parent's";
    nested.SetEnabled(false);
    EXPECT_EQ(NameAt(10, 10), "back");
    nested.SetEnabled(true);

    // Deactivating the root hides both images, though their own switches are on.
    canvas.SetActive(false);
    EXPECT_EQ(NameAt(10, 10), "nothing");
}

TEST_F(EventSystemTest, CanvasGroupsThatDoNotBlockHideTheirWholeSubtree) {
    auto& canvas = MakeCanvas("canvas");
    MakeImage("back", canvas, 0, 0, 500, 500);
    // The panel has no graphic of its own, so what changes below is the group's effect on its
    // child.
    auto& panel = GameObject::Create("panel", &canvas.transform());
    Place(panel, 0, 0, 1080, 1920);
    auto& group = panel.AddComponent<Engine::CanvasGroup>();
    MakeImage("front", panel, 0, 0, 500, 500);
    ASSERT_EQ(NameAt(10, 10), "front");

    group.blocksRaycasts = false;
    EXPECT_EQ(NameAt(10, 10), "back");

    group.SetEnabled(false);
    EXPECT_EQ(NameAt(10, 10), "front") << "a disabled group has no effect";
    group.SetEnabled(true);

    // The two flags are separate: blocksRaycasts decides whether pointers hit the subtree, while
    // interactable leaves hit testing alone and is felt by controls such as buttons.
    group.blocksRaycasts = true;
    group.interactable = false;
    EXPECT_EQ(NameAt(10, 10), "front") << "a non-interactable group still catches pointers";
}

TEST_F(EventSystemTest, GroupAlphasMultiplyDownTheHierarchy) {
    auto& canvas = MakeCanvas("canvas");
    auto& outer = GameObject::Create("outer", &canvas.transform());
    outer.AddComponent<Engine::CanvasGroup>().alpha = 0.5f;
    auto& inner = GameObject::Create("inner", &outer.transform());
    inner.AddComponent<Engine::CanvasGroup>().alpha = 0.5f;
    auto& image = MakeImage("image", inner, 0, 0, 10, 10);
    image.color.a = 0.8f;
    // The image's own alpha is multiplied by both groups above it: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image.EffectiveAlpha(), 0.2f);
    // Evaluate takes in the object itself and what is above it, so the inner group does not count
    // here.
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::Evaluate(outer).alpha, 0.5f);
}

// The two pointers swap sides while held, so events sent by position instead of by press target
// would land on the wrong recorder.
TEST_F(EventSystemTest, EachPointerKeepsItsPressTargetForDragsAndUps) {
    auto& canvas = MakeCanvas("canvas");
    MakeImage("left", canvas, 0, 0, 500, 500).gameObject().AddComponent<Recorder>();
    MakeImage("right", canvas, 500, 0, 500, 500).gameObject().AddComponent<Recorder>();

    InputScript script;
    script.At(1).PointerDown(1, {100, 100}).PointerDown(2, {600, 100});
    // Deltas are measured from the pointer's last place: 700 - 100 = 600 for pointer 1 and 200 -
    // 600 = -400 for pointer 2.
    script.At(2).PointerMove(1, {700, 100}).PointerMove(2, {200, 100});
    script.At(3).PointerMove(2, {200, 100});  // no movement: no drag
    // Pointer 1 comes up over left again, where it was pressed, and so clicks after its up.
    // Pointer 2 was pressed on right but comes up over left: right gets the up, and nobody gets a
    // click.
    script.At(4).PointerUp(1, {400, 100}).PointerUp(2, {200, 100});
    Play(script);

    const std::vector<std::string> expected{
        "down left #1 at (100,100)",
        "down right #2 at (600,100)",
        "drag left #1 at (700,100) delta (600,0) from (100,100)",
        "drag right #2 at (200,100) delta (-400,0) from (600,100)",
        "up left #1 at (400,100) from (100,100)",
        "click left #1 at (400,100) from (100,100)",
        "up right #2 at (200,100) from (600,100)",
    };
    EXPECT_EQ(g_calls, expected);
}

// The graphic hit has no handler, so the search climbs through its parents, which need no graphic
// of their own to receive the event.
TEST_F(EventSystemTest, TheHandlerIsTheFirstEnabledOneUpFromTheGraphicHit) {
    auto& canvas = MakeCanvas("canvas");
    auto& outer = GameObject::Create("outer", &canvas.transform());
    outer.AddComponent<Recorder>();
    auto& middle = GameObject::Create("middle", &outer.transform());
    auto& middleRecorder = middle.AddComponent<Recorder>();
    MakeImage("graphic", middle, 0, 0, 100, 100);

    InputScript script;
    script.At(1).Tap(0, {50, 50});
    Play(script);
    EXPECT_EQ(g_calls.front(), "down middle #0 at (50,50)");

    // The same script is played again, and front() must be the down of this second run.
    g_calls.clear();
    // A disabled handler is passed over, and the climb goes on to outer.
    middleRecorder.SetEnabled(false);
    Play(script);
    EXPECT_EQ(g_calls.front(), "down outer #0 at (50,50)");
}

// Hit testing settles on the topmost graphic before handlers are looked for. cover wins and has no
// handler on itself or above it, so the press is lost and does not fall through to target.
TEST_F(EventSystemTest, AGraphicWithoutHandlerBlocksWhatLiesBehindIt) {
    auto& canvas = MakeCanvas("canvas");
    MakeImage("target", canvas, 0, 0, 500, 500).gameObject().AddComponent<Recorder>();
    MakeImage("cover", canvas, 0, 0, 500, 500);

    InputScript script;
    script.At(1).PointerDown(0, {50, 50});
    Play(script);
    EXPECT_TRUE(g_calls.empty());
    // Being over the UI and having a pressed object are separate facts: here the first holds
    // without the second.
    EXPECT_TRUE(events().IsPointerOverGameObject(0));
    EXPECT_EQ(events().pressedObject(0), nullptr);

    InputScript away;
    // The pointer must come up before it can go down again; (900, 900) lies beyond both 500 x 500
    // images.
    away.At(1).PointerUp(0, {50, 50}).PointerDown(0, {900, 900});
    Play(away);
    EXPECT_FALSE(events().IsPointerOverGameObject(0));
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectOnDownGetsNoFurtherEvents) {
    auto& canvas = MakeCanvas("canvas");
    MakeImage("doomed", canvas, 0, 0, 500, 500).gameObject().AddComponent<Recorder>().destroyOnDown = true;

    InputScript script;
    // An object that survived would also get drags, an up and perhaps a click from this gesture.
    // The press target is gone after the down, so the later events must be dropped without
    // reaching it.
    script.At(1).Drag(0, {10, 10}, {20, 20}, 2);
    Play(script);
    EXPECT_EQ(g_calls, std::vector<std::string>{"down doomed #0 at (10,10)"});
}

// The button covers (100, 100) to (300, 200), and "elsewhere" (600, 600) to (800, 700) gives a
// release something else to land on. The group sits on the canvas, above the button, so a test can
// switch off interaction from an ancestor.
class ButtonTest : public EventSystemTest {
protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        auto& canvas = MakeCanvas("canvas");
        group = &canvas.AddComponent<Engine::CanvasGroup>();
        button = &MakeImage("button", canvas, 100, 100, 200, 100).gameObject().AddComponent<Engine::Button>();
        MakeImage("elsewhere", canvas, 600, 600, 200, 100);
        button->onClick.AddListener(Engine::Delegate<void()>([this] { ++clicks; }));
    }
    Engine::Button* button = nullptr;
    Engine::CanvasGroup* group = nullptr;
    // Counts onClick calls over a whole test; a test that runs several cases resets it itself.
    int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnlyWhenThePointerComesUpOverTheButtonItWentDownOn) {
    struct Case {
        const char* name;
        Engine::Vector2 down, up;
        int clicks;
    };
    // Moving within the button still clicks, since (110, 110) and (290, 190) are both inside it.
    // (900, 50) hits no graphic, so that press has no target at all.
    const Case cases[] = {
        {"tap on the button", {150, 150}, {150, 150}, 1},
        {"down on it, dragged within it", {110, 110}, {290, 190}, 1},
        {"down on it, up elsewhere", {150, 150}, {650, 650}, 0},
        {"down elsewhere, up on it", {650, 650}, {150, 150}, 0},
        {"down beside everything, up on it", {900, 50}, {150, 150}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        InputScript script;
        // Down, move and up fall in separate frames, so the move is handled while the button is
        // held.
        script.At(1).PointerDown(0, c.down).At(2).PointerMove(0, c.up).At(3).PointerUp(0, c.up);
        Play(script);
        EXPECT_EQ(clicks, c.clicks);
        // Holds for the cases without a click too: a release elsewhere must not leave the button
        // pressed.
        EXPECT_FALSE(button->isPressed());
    }
}

TEST_F(ButtonTest, IsPressedWhileHeldAndDoesNotClickWhenNotInteractable) {
    InputScript down;
    down.At(1).PointerDown(0, {150, 150});
    // The script ends with the pointer still down, and the press lasts until the next script lifts
    // it.
    Play(down);
    EXPECT_TRUE(button->isPressed());
    InputScript up;
    up.At(1).PointerUp(0, {150, 150});
    Play(up);
    EXPECT_EQ(clicks, 1);

    InputScript tap;
    // Played three times below, with a different switch changed before each run.
    tap.At(1).Tap(0, {150, 150});
    button->interactable = false;
    Play(tap);
    EXPECT_EQ(clicks, 1);

    // The button's own flag is back on, so the missing click is down to the group above it.
    button->interactable = true;
    group->interactable = false;
    Play(tap);
    EXPECT_EQ(clicks, 1);

    // With both flags on the same tap counts again, which shows that the flags stopped the earlier
    // ones and not the script.
    group->interactable = true;
    Play(tap);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
