// The shipped play screen headless, on a phone-shaped screen: the race badge and progress markers, the
// pointer to the finish, the tutorial's hand and hints, and the pause menu with its buttons and Esc, behind
// which game time stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"
#include "framework/presentation/debug/DebugMenu.h"
#include "framework/presentation/debug/DebugMenuSecretTrigger.h"
#include "framework/presentation/menus/MenuManager.h"
#include "game/autopilot/Autopilot.h"
#include "game/characters/PlayerCharacter.h"
#include "game/core/AudioSettings.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/stack/PlayerStack.h"
#include "game/support/ShippedGameOptions.h"
#include "game/ui/FinishPointer.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/PlayMenu.h"
#include "game/ui/TutorialGuide.h"

namespace {

namespace Menus = Quillfen::Vessant::Common::MenuManagement;
using Quillfen::Game::UI::PauseMenu;
using Quillfen::Game::UI::PlayMenu;
using Quillfen::Vessant::Common::DebugMenuSecretTrigger;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;

// Starts the shipped game for each test, waits until a level is in play under the play menu, then
// drives it with scripted input or the autopilot and reads the outcome from the menus' child
// objects by path. Runtime, data directory and log capture are made anew for each test, but the
// screen size is static and has to be put back. Input takes effect as frames run, so a test runs
// frames between an action and the check on it. An error logged along the way fails the test in
// TearDown.
class PlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(540, 960);
        runtime.Startup();
        // The order of the conditions matters: Shown() dereferences the menu manager and is
        // reached only once a level exists and the loader is idle.
        ASSERT_TRUE(runtime.RunUntil(
            [&] {
                return Level() && !PrefabLevelLoader::Instance()->IsLoading() &&
                       Shown() == PlayMenu::Instance();
            },
            30));
        runtime.RunFrames(2);
    }
    void TearDown() override {
        // Shutting down comes before the log is read, so errors logged during the shutdown fail
        // the test too.
        runtime.Shutdown();
        Engine::Screen::SetResolution(Engine::Screen::DefaultWidth, Engine::Screen::DefaultHeight);
        for (const auto& text : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << text;
    }

    static Menus::Menu<>* Shown() { return Menus::MenuManager::Instance()->ActiveMenu(); }
    static Engine::GameObject* Level() { return PrefabLevelLoader::Instance()->CurrentLevelRuntime().get(); }
    // Throws on a wrong path instead of returning null: the ASSERT macros need a void function,
    // and the exception carries the missing path into the test's failure message.
    static Engine::Transform& Part(Menus::Menu<>& menu, const std::string& path) {
        Engine::Transform* found = menu.transform().Find(path);
        if (!found) throw std::runtime_error("no " + path);
        return *found;
    }
    static std::string TextOf(Menus::Menu<>& menu, const std::string& path) {
        return Part(menu, path).GetComponent<Engine::Text>()->text;
    }
    // Runs one frame more than the script's last frame number, so a script whose last frame is 1
    // runs for 2 frames. Callers check the result straight afterwards without running frames
    // themselves.
    void Play(Engine::InputScript& script) {
        Engine::Input::Play(script);
        runtime.RunFrames(script.lastFrame() + 1);
    }
    // The button's centre is worked out at the moment of the call, so the menu must already be
    // laid out at the current resolution.
    void Tap(Menus::Menu<>& menu, const std::string& button) {
        Engine::InputScript script;
        script.At(1).Tap(0,
                         Part(menu, button).GetComponent<Engine::RectTransform>()->GetScreenRect().center());
        Play(script);
    }
    void PressEscape() {
        Engine::InputScript script;
        script.At(1).Press(Engine::KeyCode::Escape);
        Play(script);
    }
    // Looks the player up on each call, because a restart replaces the level and the player with
    // it. Call it only while a level is in play: neither pointer is checked.
    Quillfen::Game::PlayerCharacter& Player() {
        return *Level()->GetComponentInChildren<Quillfen::Game::PlayerCharacter>();
    }

    LevelsTesting::DataDirectory data;
    Engine::LogCapture log;
    // Declared last on purpose: members are built in order of declaration, so the data directory
    // exists when its path is read here and the log capture is in place before the runtime. They
    // are destroyed in reverse, the runtime first.
    Engine::Runtime runtime{QuillfenTests::ShippedGameOptions(data.path(), 3)};
};

TEST_F(PlayScreenTest, TheBadgeShowsThePlaceAndEachCharacterHasAMarkerThatMovesOnTowardTheFinish) {
    auto& play = *PlayMenu::Instance();
    EXPECT_EQ(TextOf(play, "Race/Place"), "1st") << "the tutorial's player races alone";
    Engine::Transform& track = Part(play, "Race/Track");
    ASSERT_EQ(track.childCount(), 1);
    // A marker's place on the track is its horizontal anchor, a fraction of the track's width:
    // near 0 at the start, past 0.5 when more than half way, and at most 1.
    auto* marker = track.GetChild(0).GetComponent<Engine::RectTransform>();
    const float start = marker->anchorMin.x;
    EXPECT_NEAR(start, 0, 0.05f);

    // The autopilot plays on until the player is well on its way to the final island.
    Quillfen::Game::Autopilot::Autopilot pilot;
    // Kept for the failure message: if the run times out, it tells how far the player got.
    float furthest = 0;
    EXPECT_TRUE(runtime.RunUntil(
        [&] {
            pilot.Step();
            furthest = std::max(furthest, marker->anchorMin.x);
            // Checked at each step of the run, so a marker that overshoots the track for a moment
            // is caught even if it comes back.
            EXPECT_LE(marker->anchorMin.x, 1.f);
            return marker->anchorMin.x > 0.5f;
        },
        60))
        << "furthest " << furthest;
    // The vertical anchor is still the middle of the track, so progress moved the marker along it
    // and not off it.
    EXPECT_EQ(marker->anchorMin.y, 0.5f);
}

TEST_F(PlayScreenTest, FromTheStartAPointerAtTheScreenEdgeShowsTheWayToTheFinish) {
    auto& play = *PlayMenu::Instance();
    const std::string label = TextOf(play, "FinishPointer");
    EXPECT_NE(label.find("FINISH"), std::string::npos) << "the finish is off this narrow screen";
    const Engine::Rect rect =
        Part(play, "FinishPointer").GetComponent<Engine::RectTransform>()->GetScreenRect();
    // These checks hold the pointer's centre inside the 540 x 960 screen set in SetUp; they say
    // nothing of the label's edges.
    EXPECT_GT(rect.center().x, 0);
    EXPECT_LT(rect.center().x, 540);
    EXPECT_GT(rect.center().y, 0);
    EXPECT_LT(rect.center().y, 960);
}

TEST_F(PlayScreenTest, TheHudsPartsLieInsideThePictureAndApartInPortraitAndLandscape) {
    auto& play = *PlayMenu::Instance();
    // Every part a player reads at once; the place text lies on its badge, the log icon and the count on the
    // pile, and the joystick and the hand below everything else.
    const char* const parts[] = {"LevelNumber", "PauseButton",     "Race/Badge",
                                 "Race/Track",  "Race/FinishFlag", "Pile",
                                 "Pile/Pop",    "Pile/EmptyCue",   "Tutorial/Hint"};
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Engine::Screen::SetResolution(w, h);
        // The parts are measured after a frame at the new size, so that the rectangles belong to
        // this resolution and not to the one before.
        runtime.RunFrames(1);
        std::vector<Engine::Rect> rects;
        for (const char* part : parts) {
            const Engine::Rect r = Part(play, part).GetComponent<Engine::RectTransform>()->GetScreenRect();
            // Touching the border is allowed: at 540 wide, a part whose xMax is exactly 540
            // passes.
            EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= w && r.yMax() <= h)
                << part << " " << Engine::ToText(r);
            // Pushed in the order of the part names, so that one index finds both the rectangle
            // and the name in the messages below.
            rects.push_back(r);
        }
        // Starting b after a compares each pair once and no part with itself: 9 parts make 36
        // pairs.
        for (size_t a = 0; a < rects.size(); ++a)
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const Engine::Rect &p = rects[a], &q = rects[b];
                EXPECT_FALSE(p.Overlaps(q)) << parts[a] << " " << Engine::ToText(p) << " overlaps "
                                            << parts[b] << " " << Engine::ToText(q);
            }
    }
}

TEST_F(PlayScreenTest, WhereverTheFinishLiesOffScreenItsPointerKeepsClearOfTheHudsFixedParts) {
    using Quillfen::Game::UI::FinishPointer;
    struct Access : FinishPointer {
        static float Margin(const FinishPointer& p) { return static_cast<const Access&>(p)._edgeMargin; }
    };
    auto& play = *PlayMenu::Instance();
    auto& pointer = *Part(play, "FinishPointer").GetComponent<FinishPointer>();
    const char* const parts[] = {"LevelNumber", "PauseButton", "Race", "Pile", "Tutorial/Hint"};
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Engine::Screen::SetResolution(w, h);
        runtime.RunFrames(1);
        std::vector<Engine::Rect> rects;
        // Here the race display and the pile are taken as whole blocks, unlike the finer parts of
        // the layout test. These rectangles are the obstacles handed to KeepClear.
        for (const char* part : parts)
            rects.push_back(Part(play, part).GetComponent<Engine::RectTransform>()->GetScreenRect());
        const Engine::Vector2 size{static_cast<float>(w), static_cast<float>(h)};
        // Only the label's size is taken from the scene. Its position is computed for each
        // direction below, so the level's own finish need not move.
        const Engine::Vector2 label =
            Part(play, "FinishPointer").GetComponent<Engine::RectTransform>()->GetScreenRect().size();
        int moved = 0;
        for (int degrees = 0; degrees < 360; degrees += 5) {
            const float a = static_cast<float>(degrees) * 3.14159265f / 180;
            // Puts the finish on an ellipse whose half-axes are the full screen width and height,
            // so it is off screen in every direction. In portrait, 0 degrees gives x = 270 + 540 =
            // 810, beyond 540; 45 degrees gives about (652, 1159), beyond both edges.
            const Engine::Vector3 finish{size.x / 2 + std::cos(a) * size.x, size.y / 2 + std::sin(a) * size.y,
                                         10};
            // The margin is a fraction of the shorter side, so it is scaled by 540 in portrait and
            // by 720 in landscape.
            const auto pointing =
                FinishPointer::PointAt(finish, size, Access::Margin(pointer) * std::min(size.x, size.y));
            ASSERT_TRUE(pointing.shown) << degrees;
            const Engine::Vector2 at = FinishPointer::KeepClear(pointing.at, label, rects);
            // Adds one for each direction in which KeepClear had to shift the pointer from where
            // PointAt put it.
            moved += at != pointing.at;
            const Engine::Rect r = Engine::Rect::Centered(at, label);
            EXPECT_TRUE(r.yMin() >= 0) << degrees << " " << Engine::ToText(r);
            for (size_t i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(r.Overlaps(rects[i]))
                    << degrees << " degrees: the pointer " << Engine::ToText(r) << " overlaps " << parts[i]
                    << " " << Engine::ToText(rects[i]);
        }
        // Without this check the test could pass emptily: if no direction led into a fixed part,
        // the overlap checks would prove nothing about KeepClear.
        EXPECT_GT(moved, 0) << "some directions meet the fixed parts";
    }
}

TEST_F(PlayScreenTest, EscapePausesWithTimeStillAndEscapeOrResumeGoesOn) {
    const double gameTime = Engine::Time::time();
    PressEscape();
    ASSERT_EQ(Shown(), PauseMenu::Instance());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.f);
    // Read after the key press and not before, because the clock still runs in the frames until
    // the pause takes hold. The standstill is measured from here.
    const double pausedAt = Engine::Time::time();
    EXPECT_GT(pausedAt, gameTime);
    const Engine::Vector3 at = Player().transform().position();
    runtime.RunFrames(50);
    EXPECT_DOUBLE_EQ(Engine::Time::time(), pausedAt) << "game time stands still";
    // Compared exactly, since with game time at rest the player should not drift even by a
    // rounding error.
    EXPECT_EQ(Player().transform().position(), at);

    PressEscape();
    EXPECT_EQ(Shown(), PlayMenu::Instance());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.f);
    // A time scale of 1 alone does not show that the clock moves, so a few frames are run and the
    // time is compared with the moment of the pause.
    runtime.RunFrames(5);
    EXPECT_GT(Engine::Time::time(), pausedAt);

    // The play screen's pause button, then Resume.
    Tap(*PlayMenu::Instance(), "PauseButton");
    ASSERT_EQ(Shown(), PauseMenu::Instance());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.f);
    Tap(*PauseMenu::Instance(), "Resume");
    EXPECT_EQ(Shown(), PlayMenu::Instance());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.f);
}

TEST_F(PlayScreenTest, TheSwitchesGoThroughTheAudioSettingsAndRestartReplaysTheLevel) {
    auto& settings = Quillfen::Game::Core::AudioSettings::Current();
    // Both switches must start on, or the taps below would turn them the other way and the labels
    // would not match.
    ASSERT_TRUE(settings.SoundOn());
    ASSERT_TRUE(settings.MusicOn());
    PressEscape();
    auto& pause = *PauseMenu::Instance();
    EXPECT_EQ(TextOf(pause, "Sound/Label"), "Sound: On");
    Tap(pause, "Sound");
    EXPECT_FALSE(settings.SoundOn());
    // Sound and music are separate settings: switching one off must leave the other as it was.
    EXPECT_TRUE(settings.MusicOn());
    EXPECT_EQ(TextOf(pause, "Sound/Label"), "Sound: Off");
    Tap(pause, "Music");
    EXPECT_FALSE(settings.MusicOn());
    EXPECT_EQ(TextOf(pause, "Music/Label"), "Music: Off");
    // A second tap shows that the switch works both ways. Music stays off while the level
    // restarts.
    Tap(pause, "Sound");
    EXPECT_TRUE(settings.SoundOn());

    // Kept only to be compared with the new level's address. The restart replaces this level, so
    // the pointer must not be dereferenced afterwards.
    const Engine::GameObject* before = Level();
    Tap(pause, "Restart");
    // Level() is tested for null first, as there may be no level at all between the old one and
    // the new.
    ASSERT_TRUE(runtime.RunUntil(
        [&] { return Level() && Level() != before && !PrefabLevelLoader::Instance()->IsLoading(); }, 10));
    EXPECT_EQ(Level()->name(), "Tutorial(Clone)");
    runtime.RunFrames(2);
    EXPECT_EQ(Shown(), PlayMenu::Instance());
    // Restart is tapped while time stands still, so the scale has to return to 1 or the new level
    // would begin frozen.
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.f);
}

TEST_F(PlayScreenTest, TheTutorialShowsTheDragThenEachHintUntilItIsDoneAndRemembersIt) {
    using Quillfen::Game::UI::TutorialGuide;
    auto& play = *PlayMenu::Instance();
    Engine::Transform& hand = Part(play, "Tutorial/Hand");
    EXPECT_TRUE(hand.gameObject().activeSelf()) << "the hand shows the drag first";
    EXPECT_EQ(TextOf(play, "Tutorial/Hint"), "");
    // A copy of the position, not a reference, so that the comparison after 20 frames is against
    // where the hand was.
    const Engine::Vector2 handAt = hand.GetComponent<Engine::RectTransform>()->anchoredPosition;
    runtime.RunFrames(20);
    EXPECT_NE(hand.GetComponent<Engine::RectTransform>()->anchoredPosition, handAt) << "it moves";

    Quillfen::Game::Autopilot::Autopilot pilot;
    std::vector<std::string> hints;
    ASSERT_TRUE(runtime.RunUntil(
        [&] {
            pilot.Step();
            const std::string hint = TextOf(play, "Tutorial/Hint");
            // Records a hint only when it differs from the last one, so "", "", "cut trees", "cut
            // trees" is kept as two entries. The first reading is recorded even when empty.
            if (hints.empty() || hints.back() != hint) hints.push_back(hint);
            // The done steps are bits of one number, so the mask asks for the bridge alone,
            // whatever else is done by then.
            return (TutorialGuide::DoneSteps() & TutorialGuide::BuildBridge) != 0;
        },
        60));
    // Gives the guide one more frame to hide the hand and clear the hint after the last step is
    // done.
    runtime.RunFrames(1);
    EXPECT_FALSE(hand.gameObject().activeSelf());
    const std::vector<std::string> shown = {"", "cut trees", "build a bridge"};
    // Has to be an ASSERT: the next line takes begin() + 3, which is out of range for a shorter
    // list. Later entries, such as the hint being cleared, are allowed.
    ASSERT_GE(hints.size(), shown.size());
    EXPECT_EQ(std::vector<std::string>(hints.begin(), hints.begin() + 3), shown);
    // The tutorial has no chest, so nothing is left to show; the chest hint waits for a level with one.
    EXPECT_EQ(TextOf(play, "Tutorial/Hint"), "");
    EXPECT_EQ(TutorialGuide::DoneSteps() & TutorialGuide::OpenChest, 0);
    // Equality over the whole number also shows that no bit beyond these three is set.
    EXPECT_EQ(TutorialGuide::DoneSteps(),
              TutorialGuide::Drag | TutorialGuide::CutTrees | TutorialGuide::BuildBridge);
}

TEST_F(PlayScreenTest, TheTutorialKeepsItsDoneStepsInMemoryAndShowsThemAgainOnceTheDebugMenuDeletesTheSaves) {
    using Quillfen::Game::UI::TutorialGuide;
    using Quillfen::Vessant::Common::DebugMenu;
    // The key under which the guide stores its steps. The test writes and deletes it directly,
    // behind the guide's back, so it must match the guide's own.
    const std::string key = "Quillfen.Game__TutorialStepsDone";
    auto& play = *PlayMenu::Instance();
    Engine::GameObject& hand = Part(play, "Tutorial/Hand").gameObject();
    auto& guide = *Engine::FindObjectOfType<TutorialGuide>();
    auto allDone = [&] {
        Engine::Prefs::SetInt(key,
                              TutorialGuide::Drag | TutorialGuide::CutTrees | TutorialGuide::BuildBridge);
    };
    // Enabled again, the guide reads the store once.
    allDone();
    // Switching the guide off and on makes it read the store, which now holds all three steps, so
    // the hand goes away.
    guide.SetEnabled(false);
    guide.SetEnabled(true);
    runtime.RunFrames(1);
    EXPECT_FALSE(hand.activeSelf());
    // It is not read again every frame: a change outside the debug menu waits for the next enabling.
    Engine::Prefs::DeleteKey(key);
    runtime.RunFrames(3);
    EXPECT_FALSE(hand.activeSelf());

    // The debug menu's deletion shows the steps again, while the menu is still open and after it closes.
    allDone();
    DebugMenuSecretTrigger::OpenDebugMenu();
    // The menu is looked up after a frame has run, so that opening it has had time to take effect.
    runtime.RunFrames(1);
    auto* menu = Engine::FindObjectOfType<DebugMenu>();
    ASSERT_NE(menu, nullptr);
    // A frame with the menu open and nothing deleted shows that opening it does not by itself
    // bring the steps back.
    runtime.RunFrames(1);
    EXPECT_FALSE(hand.activeSelf()) << "nothing deleted yet";
    menu->DeleteSaves();
    runtime.RunFrames(1);
    EXPECT_TRUE(hand.activeSelf()) << "the drag shows again while the menu is open";
    menu->CloseDebugMenu();
    runtime.RunFrames(2);
    // Finding no debug menu confirms that it is really gone, so the checks after this are about
    // the state once it has closed.
    EXPECT_EQ(Engine::FindObjectOfType<DebugMenu>(), nullptr);
    EXPECT_TRUE(hand.activeSelf());
    EXPECT_EQ(TutorialGuide::DoneSteps(), 0);

    // Deleted while the menu opens and closes within one frame: the closing reads the store again.
    allDone();
    // The deletion above also emptied the steps the guide holds, so they are loaded from the store
    // again to hide the hand.
    guide.SetEnabled(false);
    guide.SetEnabled(true);
    runtime.RunFrames(1);
    // The hand must be hidden at this point, or the last check would pass on what the earlier
    // deletion left behind.
    ASSERT_FALSE(hand.activeSelf());
    DebugMenuSecretTrigger::OpenDebugMenu();
    runtime.RunFrames(1);
    menu = Engine::FindObjectOfType<DebugMenu>();
    ASSERT_NE(menu, nullptr);
    menu->DeleteSaves();
    // No frame runs between the deletion and the closing, so the guide gets no frame in which the
    // saves are gone and the menu is still open.
    menu->CloseDebugMenu();
    runtime.RunFrames(2);
    EXPECT_TRUE(hand.activeSelf());
}

TEST_F(PlayScreenTest, ThePileCounterCountsCarriedOverCapacityAndPopsAPlusOneOnEachPickup) {
    auto& play = *PlayMenu::Instance();
    auto* stack = Player().GetComponentInChildren<Quillfen::Game::PlayerStack>();
    ASSERT_NE(stack, nullptr);
    // Taken from the stack itself, so the expected text follows whatever capacity the player has.
    const std::string capacity = std::to_string(stack->MaxStack());
    EXPECT_EQ(TextOf(play, "Pile/Count"), "0/" + capacity);
    EXPECT_EQ(TextOf(play, "Pile/Pop"), "");

    Quillfen::Game::Autopilot::Autopilot pilot;
    ASSERT_TRUE(runtime.RunUntil(
        [&] {
            pilot.Step();
            return !stack->StackList.empty();
        },
        30));
    // The label is read a frame after the pickup, so that the counter has caught up with the pile.
    runtime.RunFrames(1);
    // Uses the pile's real size and not 1, as more than one log may have arrived by now.
    EXPECT_EQ(TextOf(play, "Pile/Count"), std::to_string(stack->StackList.size()) + "/" + capacity);
    EXPECT_EQ(TextOf(play, "Pile/Pop"), "+1");
    // The "+1" lasts 0.6 s after the latest pickup.
    pilot.Release();
    // With the joystick released, logs may still arrive, and each pickup starts the 0.6 s afresh.
    // The loop therefore notes the time of the latest growth.
    size_t count = stack->StackList.size();
    double lastPickup = Engine::Time::time();
    for (int frame = 0; frame < 60; ++frame) {
        runtime.RunFrame();
        if (stack->StackList.size() > count) lastPickup = Engine::Time::time();
        // Follows the size down as well as up, so a pile that goes from 3 to 2 and back to 3
        // counts as a new pickup.
        count = stack->StackList.size();
    }
    // What is expected depends on the last pickup: if it came at 10.0 s, the "+1" is still there
    // at 10.5 s and gone at 10.7 s.
    EXPECT_EQ(TextOf(play, "Pile/Pop"), Engine::Time::time() - lastPickup < 0.6 ? "+1" : "");
}

TEST_F(PlayScreenTest, AtTheWatersEdgeWithAnEmptyPileACueSaysThereAreNoLogs) {
    auto& play = *PlayMenu::Instance();
    EXPECT_EQ(TextOf(play, "Pile/EmptyCue"), "");
    // Hold the joystick to the right: the player walks to the island's edge toward the next island and
    // stops there, facing the water.
    const Engine::Vector2 base =
        Part(play, "JoystickArea/Base").GetComponent<Engine::RectTransform>()->GetScreenRect().center();
    Engine::InputScript script;
    script.At(1).PointerDown(0, base).At(2).PointerMove(0, base + Engine::Vector2(120, 0));
    // Started without the Play helper, and with no PointerUp in the script, so the finger stays
    // down while the run below goes on.
    Engine::Input::Play(script);
    auto* stack = Player().GetComponentInChildren<Quillfen::Game::PlayerStack>();
    bool cued = false;
    runtime.RunUntil(
        [&] {
            cued = TextOf(play, "Pile/EmptyCue") == "no logs!";
            // Also stops at the first log, because a pile that is no longer empty cannot show what
            // this test is about.
            return cued || !stack->StackList.empty();
        },
        10);
    // Checked before the cue, so that a log on the path is reported as such and not as a missing
    // cue.
    ASSERT_TRUE(stack->StackList.empty()) << "picked up a log on the way";
    EXPECT_TRUE(cued);
    Engine::InputScript release;
    // Lifts the finger at the point where it was last held, so the joystick is let go before the
    // test ends.
    release.At(1).PointerUp(0, base + Engine::Vector2(120, 0));
    Play(release);
}

}  // namespace
