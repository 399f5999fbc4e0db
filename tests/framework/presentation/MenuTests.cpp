// Menus and the menu manager: hiding every menu on creation (waking each up once), the initial menu, the
// order of closing and opening, opening the menu already shown, closing whatever is shown, finding menus
// that start inactive, duplicates, and closing without a manager.
#include <gtest/gtest.h>

#include <string>

#include "PresentationTestSupport.h"
#include "engine/data/MethodRegistry.h"
#include "engine/ui/Canvas.h"
#include "framework/presentation/menus/Menu.h"
#include "framework/presentation/menus/MenuManager.h"

namespace MenuTests {

using PresentationTesting::Journal;
using Quillfen::Vessant::Common::MenuManagement::Menu;
using Quillfen::Vessant::Common::MenuManagement::MenuManager;

// A menu class that records its wake-up and its open and close calls, and what its object's state was then.
template <typename T>
class RecordingMenu : public Menu<T> {
public:
    // A static of a class template, so MenuA, MenuB and MenuC each have their own pointer and the
    // fixture has to set all three. While it is null nothing is recorded.
    inline static Journal* journal = nullptr;
    std::string label;
    int awakeCount = 0;

    // The base step may remove this component as a duplicate. Such a menu is no longer alive
    // afterwards and is neither counted nor recorded.
    void Awake() override {
        Menu<T>::Awake();
        if (!this->IsAlive()) return;
        ++awakeCount;
        if (journal) journal->Add(label + ":awake");
    }
    // Recorded before the base class acts, so the entry shows the state in which the manager made
    // the call: the object is expected to be active already.
    void OnOpen() override {
        if (journal)
            journal->Add(label + (this->gameObject().activeSelf() ? ":open(active)" : ":open(hidden)"));
        Menu<T>::OnOpen();
    }
    // Here the object is expected to be hidden already, which gives entries such as
    // "B:close(hidden)".
    void OnClose() override {
        if (journal)
            journal->Add(label + (this->gameObject().activeSelf() ? ":close(active)" : ":close(hidden)"));
        Menu<T>::OnClose();
    }
};

// Three separate classes, because Open(), Close() and Instance() are static and work per menu
// class.
class MenuA : public RecordingMenu<MenuA> {};
class MenuB : public RecordingMenu<MenuB> {};
class MenuC : public RecordingMenu<MenuC> {};

// A persistent listener target for the menus' events.
class MenuListener : public Engine::Behaviour {
public:
    int opened = 0;
    MenuA* last = nullptr;
    void OnMenuAOpened(MenuA& menu) {
        ++opened;
        last = &menu;
    }
};
// Lets a persistent listener name this method by its text "OnMenuAOpened".
ENGINE_REGISTER_METHOD(MenuListener, OnMenuAOpened);

}  // namespace MenuTests

namespace {

using namespace MenuTests;

class MenuTest : public PresentationTesting::PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        // The pointers lead into this fixture object, so they must be set anew for every test.
        RecordingMenu<MenuA>::journal = RecordingMenu<MenuB>::journal = RecordingMenu<MenuC>::journal =
            &journal;
    }
    // The base teardown runs first, while the journal still exists for any menu that writes to it.
    // The pointers are then cleared, since being static they would outlive the journal.
    void TearDown() override {
        PresentationTest::TearDown();
        RecordingMenu<MenuA>::journal = RecordingMenu<MenuB>::journal = RecordingMenu<MenuC>::journal =
            nullptr;
    }

    // The label is set after the component is added, so the call belongs inside Built(), which
    // delays the wake-up. Otherwise the menu would record ":awake" without its label.
    template <typename T>
    T& MakeMenu(Engine::GameObject& parent, const std::string& label, bool active) {
        auto& object = Engine::GameObject::Create(label, &parent.transform());
        object.AddComponent<Engine::Canvas>();
        auto& menu = object.template AddComponent<T>();
        menu.label = label;
        object.SetActive(active);
        return menu;
    }

    // A scene root holding the manager and three menus A, B, C, all starting active unless told otherwise.
    void MakeScene(bool hasInitialMenu, int initialMenuIndex, bool menusActive = true) {
        // Nothing in the tree wakes up until the function has returned, so the manager already has
        // its menus and its initial index when its creation step runs.
        root = &Built([&]() -> Engine::GameObject& {
            auto& object = Engine::GameObject::Create("UI");
            a = &MakeMenu<MenuA>(object, "A", menusActive);
            b = &MakeMenu<MenuB>(object, "B", menusActive);
            c = &MakeMenu<MenuC>(object, "C", menusActive);
            manager = &Engine::GameObject::Create("Manager", &object.transform()).AddComponent<MenuManager>();
            manager->menus = {a, b, c};
            manager->hasInitialMenu = hasInitialMenu;
            manager->initialMenuIndex = initialMenuIndex;
            return object;
        });
    }

    // Reads each object's own flag in the order A, B, C, regardless of whether its parent is
    // active.
    std::vector<bool> Shown() const {
        return {a->gameObject().activeSelf(), b->gameObject().activeSelf(), c->gameObject().activeSelf()};
    }

    Journal journal;
    Engine::GameObject* root = nullptr;
    MenuManager* manager = nullptr;
    MenuA* a = nullptr;
    MenuB* b = nullptr;
    MenuC* c = nullptr;
};

// The menus start inactive and would not wake up by themselves, so a count of 1 for each shows
// that the manager woke them. Hiding them again at creation does not go through OnClose.
TEST_F(MenuTest, CreationHidesEveryMenuAndOpensTheInitialOne) {
    MakeScene(true, 1, /*menusActive=*/false);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(a->awakeCount, 1);
    EXPECT_EQ(b->awakeCount, 1);
    EXPECT_EQ(c->awakeCount, 1);
    EXPECT_EQ(journal.Count("B:open(active)"), 1u);
    EXPECT_EQ(journal.calls.size(), 4u);  // three wake-ups and one open, nothing closed
    EXPECT_EQ(manager->ActiveMenu(), b);
    EXPECT_EQ(MenuManager::Instance(), manager);
}

// The index of 1 must be ignored while hasInitialMenu is false.
TEST_F(MenuTest, WithoutAnInitialMenuAllMenusEndHidden) {
    MakeScene(false, 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(manager->ActiveMenu(), nullptr);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:awake", "B:awake", "C:awake"}));
}

// The order is fixed: B is hidden and told so before A, already active, gets its open call.
TEST_F(MenuTest, OpeningClosesTheShownMenuFirst) {
    MakeScene(true, 1);
    journal.Clear();
    MenuA::Open();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B:close(hidden)", "A:open(active)"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(manager->ActiveMenu(), a);
}

// Covers both ways in, the static call and the manager's own method. Neither may close and reopen
// the menu.
TEST_F(MenuTest, OpeningTheShownMenuDoesNothing) {
    MakeScene(true, 0);
    journal.Clear();
    MenuA::Open();
    manager->OpenMenu(a);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(MenuTest, CloseHidesWhateverMenuIsShown) {
    MakeScene(true, 1);
    journal.Clear();
    MenuA::Close();  // B is shown: B closes
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B:close(hidden)"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(manager->ActiveMenu(), nullptr);

    // With nothing shown, closing does nothing.
    MenuC::Close();
    // A null menu is accepted here, unlike in OpenMenu(), which throws.
    manager->CloseMenu(nullptr);
    EXPECT_EQ(journal.calls.size(), 1u);
}

TEST_F(MenuTest, InstancesAreFoundAmongInactiveObjects) {
    MakeScene(false, 0, /*menusActive=*/false);
    EXPECT_EQ(MenuA::Instance(), a);
    EXPECT_EQ(MenuC::Instance(), c);
    EXPECT_FALSE(a->gameObject().activeInHierarchy());
}

TEST_F(MenuTest, AMenuOnAnObjectThatNeverWokeIsFoundByInstance) {
    // No manager: the menu's object starts inactive, so the menu never ran its on-creation step.
    MenuA* sleeping = nullptr;
    // The object is switched off before Built() ends, so its wake-up never takes place and
    // Instance() has to find the menu by searching inactive objects.
    Built([&]() -> Engine::GameObject& {
        auto& object = Engine::GameObject::Create("Sleeping");
        object.AddComponent<Engine::Canvas>();
        sleeping = &object.AddComponent<MenuA>();
        object.SetActive(false);
        return object;
    });
    EXPECT_EQ(sleeping->awakeCount, 0);
    EXPECT_EQ(MenuA::Instance(), sleeping);
    EXPECT_EQ(MenuManager::Instance(), nullptr);
    MenuA::Open();  // no manager: nothing happens
    MenuA::Close();
    EXPECT_FALSE(sleeping->gameObject().activeSelf());
}

// The second object is active and made outside Built(), so its menu wakes up within AddComponent
// and removes itself there. It stops being alive at once, but the lookup by component is checked
// only after a frame.
TEST_F(MenuTest, ASecondMenuOfTheSameClassRemovesItsComponent) {
    MakeScene(false, 0);
    auto& second = Engine::GameObject::Create("SecondA");
    auto& duplicate = second.AddComponent<MenuA>();
    EXPECT_FALSE(duplicate.IsAlive());
    EXPECT_TRUE(second.IsAlive());  // only the component goes
    EXPECT_EQ(MenuA::Instance(), a);
    runtime.RunFrame();
    EXPECT_EQ(second.GetComponent<MenuA>(), nullptr);
}

TEST_F(MenuTest, ASecondManagerRemovesItselfAndTheFirstStaysInCharge) {
    MakeScene(true, 2);
    auto& other = Engine::GameObject::Create("OtherManager").AddComponent<MenuManager>();
    EXPECT_FALSE(other.IsAlive());
    EXPECT_EQ(MenuManager::Instance(), manager);
    // Must reach the first manager, which closes C and shows B.
    MenuB::Open();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

// The static lookups must not hold on to objects of the old scene: they give null once it is gone
// and find the new objects afterwards.
TEST_F(MenuTest, DestroyedReferencesAreFoundAgainInTheNextScene) {
    MakeScene(true, 0);
    Engine::Destroy(*root);
    // Destroy() takes effect during the frame, so the lookups are checked only after it.
    runtime.RunFrame();
    EXPECT_EQ(MenuManager::Instance(), nullptr);
    EXPECT_EQ(MenuA::Instance(), nullptr);
    MenuA::Close();  // scenes torn down: nothing happens

    MakeScene(true, 2);
    EXPECT_EQ(MenuManager::Instance(), manager);
    EXPECT_EQ(MenuA::Instance(), a);
    MenuA::Open();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

// The null check has to come before the shown menu is closed. If it came later, the failed call
// would leave no menu on screen.
TEST_F(MenuTest, OpeningAnAbsentMenuIsRefusedAndTheShownMenuStays) {
    MakeScene(true, 1);
    journal.Clear();
    EXPECT_THROW(manager->OpenMenu(nullptr), Engine::NullReferenceError);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(manager->ActiveMenu(), b);
}

// Only the menu is added, so the canvas must have come along with it. The object is active, so the
// menu has already woken up.
TEST_F(MenuTest, EveryMenuObjectCarriesACanvas) {
    auto& bare = Engine::GameObject::Create("Bare");
    auto& menu = bare.AddComponent<MenuB>();
    ASSERT_NE(bare.GetComponent<Engine::Canvas>(), nullptr);
    EXPECT_TRUE(bare.GetComponent<Engine::Canvas>()->isActiveAndEnabled());
    EXPECT_EQ(menu.awakeCount, 1);
}

TEST_F(MenuTest, OpenAndCloseEventsCallTheirListenersWithTheMenu) {
    MakeScene(false, 0);
    auto& listener = Engine::GameObject::Create("Listener").AddComponent<MenuListener>();
    // Stands for a listener authored in the data: a target and a method name, looked up when the
    // event fires.
    a->OpenEvent.persistentListeners().push_back({&listener, "OnMenuAOpened"});
    int closed = 0;
    a->CloseEvent.AddListener([&closed](MenuA&) { ++closed; });

    MenuA::Open();
    EXPECT_EQ(listener.opened, 1);
    EXPECT_EQ(listener.last, a);
    // Opening B makes the manager close A, which fires A's close event without a direct call to
    // Close().
    MenuB::Open();
    EXPECT_EQ(closed, 1);

    // The destruction step removes the listeners added at run time; the authored ones belong to the data.
    EXPECT_EQ(a->CloseEvent.runtimeListenerCount(), 1u);
    // Called directly instead of destroying the object, so that the events can still be inspected
    // afterwards.
    a->OnDestroy();
    EXPECT_EQ(a->CloseEvent.runtimeListenerCount(), 0u);
    EXPECT_EQ(a->OpenEvent.persistentListeners().size(), 1u);
}

}  // namespace
