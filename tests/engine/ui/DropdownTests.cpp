// Tests of the dropdown's selection: clamping, change notification, options editing and the caption; and
// of its pop-up list: opening and closing, choosing by pointer and keys, scrolling a long list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/DropdownList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using QuillfenTests::UiTest;

// Builds a dropdown with a caption on a fresh canvas and logs its change notifications. Tests
// compare value(), the caption's text and this log, which together show whether a call moved the
// selection, showed it and announced it.
class DropdownTest : public UiTest {
protected:
    void SetUp() override {
        // GoogleTest calls the most derived SetUp alone, so the base's has to be called from here,
        // before the canvas is made.
        UiTest::SetUp();
        auto& canvas = MakeCanvas("canvas");
        auto& object = Engine::GameObject::Create("dropdown", &canvas.transform());
        caption = &Engine::GameObject::Create("caption", &object.transform()).AddComponent<Engine::Text>();
        dropdown = &object.AddComponent<Engine::Dropdown>();
        dropdown->captionText = caption;
        // Appends without filtering, so a repeated or needless notification shows up as an extra
        // entry.
        dropdown->onValueChanged.AddListener(
            Engine::Delegate<void(int)>([this](int value) { changes.push_back(value); }));
    }
    Engine::Dropdown* dropdown = nullptr;
    Engine::Text* caption = nullptr;
    // Notified values, oldest first. A test clears it to drop what its own preparation caused.
    std::vector<int> changes;
};

TEST_F(DropdownTest, SetValueClampsNotifiesOnChangeOnlyAndShowsTheOption) {
    dropdown->AddOptions({"Level 1", "Level 2", "Level 3"});
    // Adding options is enough to fill the caption with option 0; no SetValue has to come first.
    EXPECT_EQ(caption->text, "Level 1");

    struct Step {
        int set;
        int value;
        const char* shown;
    };
    // The steps build on one another. Setting 7 clamps to 2, which is already selected, and so is
    // silent; -4 clamps to 0 and does notify. Five calls thus leave the three entries 2, 0, 1.
    const Step steps[] = {
        {2, 2, "Level 3"}, {2, 2, "Level 3"}, {7, 2, "Level 3"}, {-4, 0, "Level 1"}, {1, 1, "Level 2"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.set);
        dropdown->SetValue(step.set);
        EXPECT_EQ(dropdown->value(), step.value);
        EXPECT_EQ(caption->text, step.shown);
    }
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 1})) << "setting the selected index again fires nothing";
}

// The selection goes from 1 back to 0 here, yet no listener hears of it, unlike the same move made
// through SetValue.
TEST_F(DropdownTest, ClearOptionsSelectsTheFirstWithoutNotifyingAndEmptiesTheCaption) {
    dropdown->AddOptions({"a", "b"});
    dropdown->SetValue(1);
    // Drops the 1 logged by SetValue, so that the emptiness checked below speaks for ClearOptions.
    changes.clear();
    dropdown->ClearOptions();
    EXPECT_TRUE(dropdown->options.empty());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
    EXPECT_TRUE(changes.empty());

    // With no options there is no last index to clamp to, so 3 must end at 0 and not at -1.
    dropdown->SetValue(3);
    EXPECT_EQ(dropdown->value(), 0) << "no options: the value stays 0";
    EXPECT_TRUE(changes.empty());

    // A second call appends to the first and leaves the selection on "x".
    dropdown->AddOptions({"x"});
    dropdown->AddOptions({"y", "z"});
    EXPECT_EQ(dropdown->options, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(caption->text, "x");
}

TEST_F(DropdownTest, RefreshShownValueFollowsOptionsEditedDirectly) {
    dropdown->AddOptions({"first", "second"});
    // Moves the value and the caption together but must leave the log empty.
    dropdown->SetValueWithoutNotify(1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(caption->text, "second");
    // options is a public field, so writing to it runs no dropdown code. The caption keeps the old
    // text until RefreshShownValue reads the option again.
    dropdown->options[1] = "renamed";
    EXPECT_EQ(caption->text, "second");
    dropdown->RefreshShownValue();
    EXPECT_EQ(caption->text, "renamed");
}

// The pop-up list: a dropdown of 200 x 50 pixels near the top of a 1080 x 1920 screen.
class DropdownListTest : public DropdownTest {
protected:
    void SetUp() override {
        DropdownTest::SetUp();
        // Covers (100, 1600) to (300, 1650), so dropdownAt is its centre.
        Place(dropdown->gameObject(), 100, 1600, 200, 50);
        // Hit tests find graphics, so without an image the dropdown could not be clicked.
        dropdown->gameObject().AddComponent<Engine::Image>();
        // Labels count from 1 and indices from 0: "Level 4" is option 3.
        for (int i = 0; i < 20; ++i) dropdown->AddOptions({"Level " + std::to_string(i + 1)});
    }
    // Plays one tap as a script of its own, so a test can look at the list between two clicks.
    void Click(Engine::Vector2 at) {
        Engine::InputScript script;
        script.At(1).Tap(0, at);
        Play(script);
    }
    void Press(Engine::KeyCode key) {
        Engine::InputScript script;
        script.At(1).Press(key);
        Play(script);
    }
    // In screen pixels, ready to be passed to Click. The object must have a RectTransform, since
    // the result of GetComponent is used unchecked.
    static Engine::Vector2 Centre(const Engine::Transform& t) {
        return t.GetComponent<Engine::RectTransform>()->GetScreenRect().center();
    }
    // The row showing `label` in the open list.
    Engine::Transform* Row(const std::string& label) {
        // The list must be open, as list() is null otherwise. Rows are the panel's children, with
        // their label on the first child.
        Engine::Transform& panel = dropdown->list()->transform();
        for (int i = 0; i < panel.childCount(); ++i)
            if (panel.GetChild(i).GetChild(0).GetComponent<Engine::Text>()->text == label)
                return &panel.GetChild(i);
        // Reached when no shown row has the label, so an option scrolled out of view gives null as
        // well.
        return nullptr;
    }
    const Engine::Vector2 dropdownAt{200, 1625};
};

TEST_F(DropdownListTest, AClickOpensAListBelowAndAClickOnARowChoosesItAndCloses) {
    Click(dropdownAt);
    ASSERT_NE(dropdown->list(), nullptr);
    // rowCount() counts the rows on show, not the options.
    EXPECT_EQ(dropdown->list()->rowCount(), 6) << "20 options, 6 at a time";
    const Engine::Rect panel = dropdown->list()->GetComponent<Engine::RectTransform>()->GetScreenRect();
    // y grows upwards, so the panel's top edge is y + height, and it meets the dropdown's lower
    // edge at 1600. Its height is 6 rows of 50 pixels.
    EXPECT_NEAR(panel.y + panel.height, 1600, 0.5f) << "right below the dropdown";
    EXPECT_NEAR(panel.height, 300, 0.5f);
    EXPECT_NEAR(panel.width, 200, 0.5f);

    Engine::Transform* row = Row("Level 4");
    ASSERT_NE(row, nullptr);
    Click(Centre(*row));
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_EQ(caption->text, "Level 4");
    EXPECT_EQ(changes, (std::vector<int>{3}));
    EXPECT_EQ(dropdown->list(), nullptr);

    // A second click on the dropdown closes an open list without a choice.
    Click(dropdownAt);
    ASSERT_NE(dropdown->list(), nullptr);
    // The same point that opened the list now closes it, and the value chosen earlier stays.
    Click(dropdownAt);
    EXPECT_EQ(dropdown->list(), nullptr);
    EXPECT_EQ(dropdown->value(), 3);
}

TEST_F(DropdownListTest, TheArrowKeysMoveTheHighlightScrollingAlongAndReturnChooses) {
    Click(dropdownAt);
    ASSERT_NE(dropdown->list(), nullptr);
    // The highlight starts on option 0, so nine presses reach 9. Six rows are shown, which makes
    // the first one 9 - 5 = 4: the list shows "Level 5" to "Level 10".
    for (int i = 0; i < 9; ++i) Press(Engine::KeyCode::DownArrow);
    EXPECT_EQ(dropdown->list()->highlighted(), 9);
    EXPECT_EQ(dropdown->list()->firstShown(), 4) << "the highlight stays on the last shown row";
    EXPECT_NE(Row("Level 10"), nullptr);
    EXPECT_EQ(Row("Level 1"), nullptr);
    // Far more presses than the ten options left, to prove that the highlight stops at 19 instead
    // of wrapping round; the first row is then 19 - 5 = 14.
    for (int i = 0; i < 30; ++i) Press(Engine::KeyCode::DownArrow);
    EXPECT_EQ(dropdown->list()->highlighted(), 19) << "held at the last option";
    EXPECT_EQ(dropdown->list()->firstShown(), 14);
    // One step up from 19, so Return has to choose 18.
    Press(Engine::KeyCode::UpArrow);
    Press(Engine::KeyCode::Return);
    EXPECT_EQ(dropdown->value(), 18);
    EXPECT_EQ(dropdown->list(), nullptr);

    Click(dropdownAt);
    // Moves the highlight before Escape, so that a list which chose on closing would change the
    // value.
    Press(Engine::KeyCode::DownArrow);
    Press(Engine::KeyCode::Escape);
    EXPECT_EQ(dropdown->list(), nullptr);
    EXPECT_EQ(dropdown->value(), 18) << "Escape closes without a choice";
}

TEST_F(DropdownListTest, DraggingTheListUpScrollsOnWithinTheOptions) {
    Click(dropdownAt);
    ASSERT_NE(dropdown->list(), nullptr);
    const Engine::Vector2 from = Centre(dropdown->list()->transform());
    Engine::InputScript script;
    // Rows are 50 pixels high, so 160 pixels make 3.2 rows, and the list advances by the 3 whole
    // ones.
    script.At(1).Drag(0, from, from + Engine::Vector2(0, 160), 4);  // three rows and a bit
    Play(script);
    ASSERT_NE(dropdown->list(), nullptr) << "a drag is no click";
    EXPECT_EQ(dropdown->list()->firstShown(), 3);
    EXPECT_NE(Row("Level 4"), nullptr);
    // Well past both ends: the first row stops at 20 - 6 = 14, where the last option is on show,
    // and at 0 the other way.
    dropdown->list()->Scroll(100);
    EXPECT_EQ(dropdown->list()->firstShown(), 14);
    dropdown->list()->Scroll(-100);
    EXPECT_EQ(dropdown->list()->firstShown(), 0);
}

TEST_F(DropdownListTest, NoListOpensWithoutOptionsOrInteraction) {
    dropdown->interactable = false;
    Click(dropdownAt);
    EXPECT_EQ(dropdown->list(), nullptr);
    // Restored before the options go, so the second click is refused for the empty list alone.
    dropdown->interactable = true;
    dropdown->ClearOptions();
    Click(dropdownAt);
    EXPECT_EQ(dropdown->list(), nullptr);
}

}  // namespace
