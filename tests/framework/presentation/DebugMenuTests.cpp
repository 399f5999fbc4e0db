// The debug menu of development builds: the hidden corner trigger's tap counting (enough taps within the
// window, spread taps, taps outside the radius, click counts 0 and 1, a paused game), the build kinds that
// get a trigger, the override resource, and each menu action on the shipped menu, the pause included.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/DropdownList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/events/EventBus.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/databases/ILevelDatabase.h"
#include "framework/levels/events/LevelCompletedEvent.h"
#include "framework/levels/loaders/ILevelLoader.h"
#include "framework/presentation/debug/DebugMenu.h"
#include "framework/presentation/debug/DebugMenuEvents.h"
#include "framework/presentation/debug/DebugMenuSecretTrigger.h"

namespace DebugMenuTests {

// A project's own menu, shipped as the override resource of a fixture root.
class ProjectDebugMenu : public Quillfen::Vessant::Common::DebugMenu {
public:
    // Counts the call and does not pass it on to the base class, so uiEnabled() and the canvases
    // stay as they were. The override test relies on this.
    void ToggleUI() override { ++toggles; }
    int toggles = 0;
};
ENGINE_REGISTER_COMPONENT(ProjectDebugMenu, Quillfen::Vessant::Common::DebugMenu);

}  // namespace DebugMenuTests

namespace {

using Engine::LogLevel;
using Engine::Vector2;
using PresentationTesting::Journal;
using Quillfen::Vessant::Common::DebugMenu;
using Quillfen::Vessant::Common::DebugMenuClosedEvent;
using Quillfen::Vessant::Common::DebugMenuOpenedEvent;
using Quillfen::Vessant::Common::DebugMenuSecretTrigger;
using Quillfen::Vessant::Common::EventBus::EventBus;
namespace LM = Quillfen::Vessant::Common::LevelManagement;

// Supplies nothing but a level count, which is all the drop-down needs: with count at 4 the menu
// lists "1" to "4".
class FakeDatabase : public LM::Databases::ILevelDatabase {
public:
    int count = 4;
    int LevelCount() const override { return count; }
    // Throws for any index, so a menu action that started reading level objects would fail its
    // test instead of working on made-up data.
    const LM::Levels::ILevel& Item(int) const override { throw Engine::IndexOutOfRangeError(); }
};

// Records the loads asked for.
class FakeLoader : public LM::Loaders::ILevelLoader {
public:
    // Keeps a reference to the caller's journal, which must therefore outlive the loader.
    explicit FakeLoader(Journal& journal) : journal(journal) {}
    LM::Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const override { return {}; }
    LM::Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const override { return {}; }
    bool IsLoading() const override { return false; }
    bool IsInRandomLevelMode() const override { return false; }
    // Differs on purpose-relevant ground from CurrentLevelIndex(): with 7 here and 1 there, the
    // recorded "completed(1, True, 0)" shows which of the two indices the completion carries.
    int VirtualCurrentLevelIndex() const override { return 7; }
    int CurrentLevelIndex() const override { return 1; }
    bool HasFirstLevelOfTheSessionLoaded() const override { return true; }
    void SmartLoad() override { journal.Add("SmartLoad"); }
    void LoadFirstLevel() override { journal.Add("LoadFirstLevel"); }
    void ReloadCurrentLevel() override { journal.Add("ReloadCurrentLevel"); }
    void LoadNextLevel() override { journal.Add("LoadNextLevel"); }
    // Records whether isReload was given, not its value: index 2 with an empty optional becomes
    // "LoadLevelWithIndex(2, unset)", while both true and false become "set".
    void LoadLevelWithIndex(int levelIndex, std::optional<bool> isReload) override {
        journal.Add("LoadLevelWithIndex(" + std::to_string(levelIndex) + (isReload ? ", set)" : ", unset)"));
    }
    Journal& journal;
};

// Screen positions have y growing upwards, so the top edge is at the full height. This point is 20
// px in from both edges, about 28.3 px from the corner itself and well within the radius of 100.
constexpr Vector2 Corner{20, Engine::Screen::DefaultHeight - 20};  // inside the top-left corner's radius

// Brings up the level services around a fake loader and a fake database. Menu events, completion
// events and loader calls all go into one journal, so a test can check the order between them and
// not just that each happened.
class DebugMenuTest : public PresentationTesting::PresentationTest {
protected:
    // The roots are a parameter so that a derived fixture can run the same set-up on other assets.
    explicit DebugMenuTest(std::vector<std::filesystem::path> roots = {PresentationTesting::ShippedAssets()})
        : PresentationTest(PresentationTesting::Options(Engine::BuildKind::Development, std::move(roots))) {}

    // The base fixture comes first, because the rest needs its running runtime. The locator is
    // bootstrapped before the fakes are registered with it, and the progression manager gets both
    // of its passes. The listeners are added last, so the journal starts without anything emitted
    // during these steps.
    void SetUp() override {
        PresentationTest::SetUp();
        locator.Bootstrap();
        locator.RegisterActiveLoader(&loader);
        locator.RegisterActiveDatabase(&database);
        progression.Bootstrap();
        progression.BootstrapSecondPass();
        EventBus<DebugMenuOpenedEvent>::AddListener({this, &DebugMenuTest::OnOpened});
        EventBus<DebugMenuClosedEvent>::AddListener({this, &DebugMenuTest::OnClosed});
        EventBus<LM::Events::LevelCompletedEvent>::AddListener({this, &DebugMenuTest::OnCompleted});
    }

    // The menu must send the event itself and also carry itself in it. The pointer is kept so that
    // a test can compare it with the menu found in the scene.
    void OnOpened(const Engine::Object* sender, DebugMenuOpenedEvent e) {
        journal.Add("opened");
        EXPECT_EQ(sender, e.DebugMenu);
        openedMenus.push_back(e.DebugMenu);
    }
    void OnClosed(const Engine::Object* sender, DebugMenuClosedEvent e) {
        journal.Add("closed");
        EXPECT_EQ(sender, e.DebugMenu);
    }
    // Turns the event into text such as "completed(1, True, 0)": level index, success, score.
    void OnCompleted(const Engine::Object*, LM::Events::LevelCompletedEvent e) {
        journal.Add("completed(" + std::to_string(e.LevelIndex()) + ", " + Engine::ToText(e.IsSuccess()) +
                    ", " + std::to_string(e.Score()) + ")");
    }

    // The shipped trigger, with the tap rules given.
    DebugMenuSecretTrigger& SpawnTrigger(int clickCount = 5, float duration = 2) {
        // Creates the trigger straight from its resource, without the build-kind check of the
        // start-up hook. The tap rules are set before another frame runs, so the first tap is
        // already judged by them.
        auto& object =
            Engine::Instantiate(*Engine::Resources::Load<Engine::Template>("DebugMenuSecretTrigger"));
        auto& trigger = *object.GetComponent<DebugMenuSecretTrigger>();
        trigger.clickCount = clickCount;
        trigger.duration = duration;
        return trigger;
    }
    // Taps at `position` every `framesApart` frames, `count` times, running the frames.
    void Taps(int count, int framesApart, Vector2 position = Corner) {
        Engine::InputScript script;
        // The first tap falls on frame 1 of the script: Taps(4, 20) taps on frames 1, 21, 41 and
        // 61. Consecutive calls add up, since the trigger keeps its timers between them.
        for (int i = 0; i < count; ++i) script.At(1 + i * framesApart).Tap(0, position);
        Engine::Input::Play(script);
        runtime.RunFrames(script.lastFrame() + 1);
    }
    // Also counts menus of derived classes, which the override test depends on.
    size_t MenuCount() const { return Engine::FindObjectsOfType<DebugMenu>().size(); }
    // Opens the menu through the trigger's static entry point, so no trigger object or taps are
    // needed. The frame must run before the drop-down is read or changed.
    DebugMenu& OpenMenu() {
        DebugMenuSecretTrigger::OpenDebugMenu();
        runtime.RunFrame();  // Start fills the drop-down
        return *Engine::FindObjectOfType<DebugMenu>();
    }
    // Throws instead of returning null, so a button renamed in the shipped menu fails the test
    // with the missing name in the message.
    Engine::Button& ButtonNamed(DebugMenu& menu, const std::string& name) {
        for (auto* button : menu.GetComponentsInChildren<Engine::Button>())
            if (button->name() == name) return *button;
        throw Engine::Exception("no button " + name);
    }

    // Must stay declared before loader, which binds a reference to it: members are constructed in
    // this order and destroyed in reverse.
    Journal journal;
    std::vector<DebugMenu*> openedMenus;
    FakeDatabase database;
    FakeLoader loader{journal};
    LM::LevelServiceLocator locator;
    LM::ProgressionManager progression;
};

// At 60 frames a second the first four taps cover 60 frames, or one second, which leaves time for
// the fifth inside the two-second window.
TEST_F(DebugMenuTest, FiveTapsInTheCornerWithinTwoSecondsOpenTheMenu) {
    auto& trigger = SpawnTrigger();
    EXPECT_EQ(trigger.pivot, DebugMenuSecretTrigger::Pivot::TopLeft);
    EXPECT_FLOAT_EQ(trigger.radius, 100);
    Taps(4, 20);
    EXPECT_EQ(MenuCount(), 0u);
    // One timer is held for each counted tap, so four here means the menu is a single tap away.
    EXPECT_EQ(trigger.ClickTimers().size(), 4u);
    Taps(1, 1);
    EXPECT_EQ(MenuCount(), 1u);
    // Opening clears the timers, so the taps that opened this menu cannot count towards another
    // one.
    EXPECT_TRUE(trigger.ClickTimers().empty());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"opened"}));
}

TEST_F(DebugMenuTest, SpreadTapsKeepDroppingTheOldestAndNeverOpen) {
    auto& trigger = SpawnTrigger();
    Taps(20, 36);  // 0.6 s apart: five taps span 2.4 s
    EXPECT_EQ(MenuCount(), 0u);
    EXPECT_LE(trigger.ClickTimers().size(), 4u);
    // With no further taps, 2.5 s is longer than the window. The timers must run out by the
    // passing of time alone, not just when the next tap comes in.
    runtime.RunFor(2.5);
    EXPECT_TRUE(trigger.ClickTimers().empty());
}

// Three good taps, then four stray ones, then two more good ones. The strays must neither add to
// the count nor clear it, or the last tap would not be the fifth.
TEST_F(DebugMenuTest, TapsOutsideTheRadiusAreIgnoredWithoutResettingTheCount) {
    auto& trigger = SpawnTrigger();
    Taps(3, 10);
    // The points lie beside the corner along the top edge, in another corner, out in the screen,
    // and just past the radius on the diagonal, where 71 times the square root of 2 gives 100.4.
    for (Vector2 far : {Vector2{150, Engine::Screen::DefaultHeight - 10}, Vector2{10, 10}, Vector2{540, 960},
                        Vector2{71, Engine::Screen::DefaultHeight - 71}}) {  // 100.4 px from the corner
        Taps(1, 1, far);
    }
    EXPECT_EQ(trigger.ClickTimers().size(), 3u);
    // Counts as the fourth tap, just inside the radius, so the next one in the corner completes
    // the five.
    Taps(1, 1, {70, Engine::Screen::DefaultHeight - 70});  // 99 px away
    Taps(1, 1);
    EXPECT_EQ(MenuCount(), 1u);
}

// A click count of 0 switches the trigger off and does not mean "open at once": twelve quick taps
// open nothing. A count of 1 opens on the first tap.
TEST_F(DebugMenuTest, ClickCountsZeroAndOne) {
    auto& never = SpawnTrigger(0);
    Taps(12, 5);
    EXPECT_EQ(MenuCount(), 0u);
    // Removed immediately, so that only the one-tap trigger is left to judge the next tap.
    Engine::DestroyImmediate(never.gameObject());

    SpawnTrigger(1);
    Taps(1, 1);
    EXPECT_EQ(MenuCount(), 1u);
}

// The menu itself pauses the game, and a game may be paused when the taps arrive, so the count
// must not depend on the time scale.
TEST_F(DebugMenuTest, TapsAreTimedOnTheUnscaledClockSoCountingWorksWhilePaused) {
    auto& trigger = SpawnTrigger();
    Engine::Time::SetTimeScale(0);
    Taps(4, 20);
    EXPECT_EQ(trigger.ClickTimers().size(), 4u);
    // On the scaled clock, which stands still at scale 0, all four times would be equal. A later
    // last tap shows that real time was used.
    EXPECT_GT(trigger.ClickTimers().back(), trigger.ClickTimers().front());
    Taps(1, 1);
    EXPECT_EQ(MenuCount(), 1u);
}

// A click count of 1 makes the check strict: any tap counted while the menu is open would open a
// second one straight away.
TEST_F(DebugMenuTest, NoTapsCountWhileAMenuIsOpen) {
    auto& trigger = SpawnTrigger(1);
    Taps(1, 1);
    ASSERT_EQ(MenuCount(), 1u);
    // The trigger switches itself off while a menu exists and comes back on once that menu is
    // gone.
    EXPECT_FALSE(trigger.enabled());
    Taps(3, 5);
    EXPECT_EQ(MenuCount(), 1u);
    Engine::FindObjectOfType<DebugMenu>()->CloseDebugMenu();
    // Closing takes effect at the end of the frame, so the menu count and the trigger's state are
    // read only after one has run.
    runtime.RunFrame();
    EXPECT_EQ(MenuCount(), 0u);
    EXPECT_TRUE(trigger.enabled());
    Taps(1, 1);
    EXPECT_EQ(MenuCount(), 1u);
}

// The origin is the bottom-left corner, so at 800 by 600 the top-left pivot is {0, 600} and the
// bottom-right one is {800, 0}.
TEST_F(DebugMenuTest, TheCornersOfTheScreen) {
    auto& trigger = SpawnTrigger();
    // Changed after the trigger was created, so the position has to come from the current screen
    // size and not from one stored at start-up.
    Engine::Screen::SetResolution(800, 600);
    using Pivot = DebugMenuSecretTrigger::Pivot;
    const std::pair<Pivot, Vector2> corners[] = {{Pivot::TopLeft, {0, 600}},
                                                 {Pivot::TopRight, {800, 600}},
                                                 {Pivot::BottomLeft, {0, 0}},
                                                 {Pivot::BottomRight, {800, 0}}};
    for (const auto& [pivot, expected] : corners) {
        trigger.pivot = pivot;
        EXPECT_EQ(trigger.GetPivotPosition(), expected) << Engine::ToText(pivot);
    }
}

// Checks the owning scene instead of changing scenes: an object in the persistent scene is not
// unloaded with the others.
TEST_F(DebugMenuTest, TheTriggerSurvivesSceneChanges) {
    auto& trigger = SpawnTrigger();
    EXPECT_EQ(trigger.gameObject().scene(), runtime.persistentScene());
}

TEST_F(DebugMenuTest, TheMenuPausesTheGameForAsLongAsItExists) {
    // A scale other than the usual 1 shows that closing restores the earlier value and does not
    // simply set 1.
    Engine::Time::SetTimeScale(0.5f);
    DebugMenu& menu = OpenMenu();
    EXPECT_TRUE(menu.pauseGame);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0);
    menu.CloseDebugMenu();
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0);  // until its object is gone at the frame's end
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(MenuCount(), 0u);
}

TEST_F(DebugMenuTest, AMenuThatDoesNotPauseLeavesTheTimeScale) {
    auto* file = Engine::Resources::Load<Engine::Template>("DebugMenu");
    // Holds back the wake-up of the new object, so that the test can change the menu's fields
    // before its creation step runs.
    Engine::ConstructionScope scope;
    auto& object = Engine::Instantiate(*file);
    (void)object;
    scope.End();
    Engine::Time::SetTimeScale(0.75f);
    DebugMenu& menu = *object.GetComponent<DebugMenu>();
    // Has to come before Awaken(), because the menu pauses the game while waking up and the
    // shipped value is true.
    menu.pauseGame = false;
    runtime.Awaken(object);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.75f);
    // Changed again while the menu lives: a menu that never paused must not write back 0.75, the
    // scale it found when it woke up.
    Engine::Time::SetTimeScale(2);
    Engine::DestroyImmediate(object);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 2);
}

// Options are numbered from 1 while level indices start at 0, so option "1" is level 0. The
// caption starts on the first option even though the loader reports level 1 as current.
TEST_F(DebugMenuTest, TheDropDownListsOneOptionPerLevel) {
    DebugMenu& menu = OpenMenu();
    EXPECT_EQ(menu.levelDropdown->options, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(menu.levelDropdown->captionText->text, "1");
}

// The completion has to come before the load, while the loader still reports the level being left.
// Its index is 1, the loader's current index and not the virtual 7, and its score is 0.
TEST_F(DebugMenuTest, LoadNextLevelRecordsTheCurrentLevelAsWonThenLoadsTheNext) {
    DebugMenu& menu = OpenMenu();
    // Drops the "opened" entry, so the comparison below covers the action alone.
    journal.Clear();
    menu.LoadNextLevel();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"completed(1, True, 0)", "LoadNextLevel"}));
    EXPECT_TRUE(progression.WasLatestCompleteASuccess());
    EXPECT_TRUE(progression.DidHandleCompleteForCurrentLevel());
}

TEST_F(DebugMenuTest, TheSelectedOptionLoadsTheLevelOneBelowItsNumber) {
    DebugMenu& menu = OpenMenu();
    journal.Clear();
    // SetValue takes a position counted from 0: position 2 shows "3" and loads level index 2.
    menu.levelDropdown->SetValue(2);  // option "3"
    menu.LoadLevelWithIndex();
    menu.ReloadCurrentLevel();
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"LoadLevelWithIndex(2, unset)", "ReloadCurrentLevel"}));

    // With no options there is no level to choose, and the action must return without calling the
    // loader.
    menu.levelDropdown->ClearOptions();
    journal.Clear();
    menu.LoadLevelWithIndex();
    EXPECT_TRUE(journal.calls.empty());
}

// The menu's own canvas is left out of the toggle. If it were hidden too, the button that brings
// the rest back could no longer be tapped.
TEST_F(DebugMenuTest, ToggleUITwiceRestoresEveryOtherCanvas) {
    auto& hud = Engine::GameObject::Create("Hud").AddComponent<Engine::Canvas>();
    auto& popup = Engine::GameObject::Create("Popup").AddComponent<Engine::Canvas>();
    DebugMenu& menu = OpenMenu();
    Engine::Canvas& own = *menu.GetComponent<Engine::Canvas>();
    ASSERT_TRUE(DebugMenu::uiEnabled());

    menu.ToggleUI();
    EXPECT_FALSE(DebugMenu::uiEnabled());
    EXPECT_FALSE(hud.enabled());
    EXPECT_FALSE(popup.enabled());
    EXPECT_TRUE(own.enabled());
    auto& later = Engine::GameObject::Create("Later").AddComponent<Engine::Canvas>();
    EXPECT_TRUE(later.enabled());  // made after the toggle: untouched until the next one

    menu.ToggleUI();
    EXPECT_TRUE(DebugMenu::uiEnabled());
    EXPECT_TRUE(hud.enabled());
    EXPECT_TRUE(popup.enabled());
    EXPECT_TRUE(later.enabled());
    EXPECT_TRUE(own.enabled());
}

// The flag is static and outlives the menu that changed it. Closing the first menu leaves the
// canvas hidden, so the second menu's first toggle must show it again and not hide it once more.
TEST_F(DebugMenuTest, TheUiFlagCarriesOverToTheNextMenu) {
    auto& hud = Engine::GameObject::Create("Hud").AddComponent<Engine::Canvas>();
    OpenMenu().ToggleUI();
    Engine::FindObjectOfType<DebugMenu>()->CloseDebugMenu();
    // Lets the first menu disappear, so that the lookup in OpenMenu() can find only the second.
    runtime.RunFrame();
    DebugMenu& second = OpenMenu();
    EXPECT_FALSE(DebugMenu::uiEnabled());
    second.ToggleUI();
    EXPECT_TRUE(hud.enabled());
}

// One key of each value type, with unrelated names, shows that the whole store is emptied and not
// just the level progress.
TEST_F(DebugMenuTest, DeleteSavesRemovesEveryKey) {
    Engine::Prefs::SetInt("Quillfen.Vessant.Common__LastSuccessfulLevelIndex", 3);
    Engine::Prefs::SetString("game_settings_sound", "off");
    Engine::Prefs::SetFloat("volume", 0.5f);
    OpenMenu().DeleteSaves();
    for (const char* key :
         {"Quillfen.Vessant.Common__LastSuccessfulLevelIndex", "game_settings_sound", "volume"})
        EXPECT_FALSE(Engine::Prefs::HasKey(key)) << key;
}

// Goes through the listeners set up in the shipped menu's data, where the other tests call the
// methods directly. A button wired to the wrong action would only show up here.
TEST_F(DebugMenuTest, TheShippedButtonsCallTheirActions) {
    DebugMenu& menu = OpenMenu();
    journal.Clear();
    ButtonNamed(menu, "ReloadButton").onClick.Invoke();
    // Position 3 is option "4", so the button must load level index 3.
    menu.levelDropdown->SetValue(3);
    ButtonNamed(menu, "LoadSelectedLevelButton").onClick.Invoke();
    ButtonNamed(menu, "NextLevelButton").onClick.Invoke();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"ReloadCurrentLevel", "LoadLevelWithIndex(3, unset)",
                                                       "completed(1, True, 0)", "LoadNextLevel"}));
    auto& hud = Engine::GameObject::Create("Hud").AddComponent<Engine::Canvas>();
    ButtonNamed(menu, "ToggleUIButton").onClick.Invoke();
    EXPECT_FALSE(hud.enabled());
    Engine::Prefs::SetInt("key", 1);
    ButtonNamed(menu, "DeleteSavesButton").onClick.Invoke();
    EXPECT_FALSE(Engine::Prefs::HasKey("key"));

    // A real tap on the Close button, through the pointer dispatch.
    const Engine::Rect rect =
        ButtonNamed(menu, "CloseButton").GetComponent<Engine::RectTransform>()->GetScreenRect();
    Engine::InputScript script;
    script.At(1).Tap(0, {rect.x + rect.width / 2, rect.y + rect.height / 2});
    Engine::Input::Play(script);
    // These frames deliver the tap and also reach the end of the frame in which the closed menu
    // goes away, hence a count of 0 below.
    runtime.RunFrames(script.lastFrame() + 1);
    EXPECT_EQ(MenuCount(), 0u);
    EXPECT_EQ(journal.calls.back(), "closed");
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Covers the whole path by pointer: open the list, pick a row, press the load button. Each tap
// runs its own frames, so its effect is in place before the next one.
TEST_F(DebugMenuTest, ALevelPickedFromTheDropDownsListByTapsIsTheOneLoaded) {
    DebugMenu& menu = OpenMenu();
    journal.Clear();
    const auto tap = [&](const Engine::Transform& target) {
        // Read anew for every tap, since the list and its rows exist only once the first tap has
        // opened them.
        const Engine::Rect rect = target.GetComponent<Engine::RectTransform>()->GetScreenRect();
        Engine::InputScript script;
        script.At(1).Tap(0, rect.center());
        Engine::Input::Play(script);
        runtime.RunFrames(script.lastFrame() + 1);
    };
    tap(menu.levelDropdown->transform());
    Engine::DropdownList* list = menu.levelDropdown->list();
    ASSERT_NE(list, nullptr) << "the tap opened the list";
    ASSERT_EQ(list->rowCount(), 4);
    // Children are counted from 0, so child 2 is the third row. Picking it closes the list and
    // sets both the caption and the value that the load button reads.
    tap(list->transform().GetChild(2));  // option "3"
    EXPECT_EQ(menu.levelDropdown->list(), nullptr);
    EXPECT_EQ(menu.levelDropdown->captionText->text, "3");
    tap(ButtonNamed(menu, "LoadSelectedLevelButton").transform());
    ASSERT_FALSE(journal.calls.empty());
    EXPECT_EQ(journal.calls.front(), "LoadLevelWithIndex(2, unset)");
}

// Does not build on DebugMenuTest, whose runtime is fixed to a development build: here every build
// kind starts a runtime of its own.
class DebugTriggerBuildKindTest : public ::testing::TestWithParam<std::pair<Engine::BuildKind, size_t>> {};

TEST_P(DebugTriggerBuildKindTest, OnlyEditorAndDevelopmentBuildsGetATrigger) {
    const auto [kind, expected] = GetParam();
    Engine::Runtime runtime(PresentationTesting::Options(kind, {PresentationTesting::ShippedAssets()}));
    runtime.Startup();
    Quillfen::Vessant::Common::EventBus::EventBusConfigModule bus;
    bus.Bootstrap();
    // The start-up hook is called directly, once the event bus is up, and decides from the
    // runtime's build kind whether to create a trigger.
    DebugMenuSecretTrigger::OnRuntimeMethodLoad();
    EXPECT_EQ(Engine::FindObjectsOfType<DebugMenuSecretTrigger>().size(), expected);
    runtime.Shutdown();
}

// Each pair holds a build kind and the number of triggers expected. The last argument names every
// case after its kind.
INSTANTIATE_TEST_SUITE_P(Kinds, DebugTriggerBuildKindTest,
                         ::testing::Values(std::pair{Engine::BuildKind::Editor, size_t{1}},
                                           std::pair{Engine::BuildKind::Development, size_t{1}},
                                           std::pair{Engine::BuildKind::Release, size_t{0}}),
                         [](const auto& info) { return Engine::ToText(info.param.first); });

class DebugMenuOverrideTest : public DebugMenuTest {
protected:
    // Keeps the shipped assets next to the override root, so the standard menu is available too
    // and the test shows the project's menu being chosen over it.
    DebugMenuOverrideTest()
        : DebugMenuTest(
              {PresentationTesting::FixtureRoot() / "DebugOverride", PresentationTesting::ShippedAssets()}) {}
};

TEST_F(DebugMenuOverrideTest, AProjectOverrideReplacesTheStandardMenu) {
    SpawnTrigger(1);
    Taps(1, 1);
    ASSERT_EQ(MenuCount(), 1u);
    auto* menu = Engine::FindObjectOfType<DebugMenuTests::ProjectDebugMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name(), "ProjectDebugMenu(Clone)");
    // The opened event must carry the project's menu, and exactly one such event may have been
    // sent.
    EXPECT_EQ(openedMenus, (std::vector<DebugMenu*>{menu}));
    menu->ToggleUI();
    EXPECT_EQ(menu->toggles, 1);
    // Still true, because the override only counts and the call never reached the standard toggle.
    EXPECT_TRUE(DebugMenu::uiEnabled());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1);  // this menu does not pause
}

}  // namespace
