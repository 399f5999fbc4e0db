// Tests of the dropdown's selection: clamping, change notification, options editing and the caption.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace {

using QuillfenTests::UiTest;

class DropdownTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& canvas = MakeCanvas("canvas");
        auto& object = Engine::GameObject::Create("dropdown", &canvas.transform());
        caption = &Engine::GameObject::Create("caption", &object.transform()).AddComponent<Engine::Text>();
        dropdown = &object.AddComponent<Engine::Dropdown>();
        dropdown->captionText = caption;
        dropdown->onValueChanged.AddListener(
            Engine::Delegate<void(int)>([this](int value) { changes.push_back(value); }));
    }
    Engine::Dropdown* dropdown = nullptr;
    Engine::Text* caption = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownTest, SetValueClampsNotifiesOnChangeOnlyAndShowsTheOption) {
    dropdown->AddOptions({"Level 1", "Level 2", "Level 3"});
    EXPECT_EQ(caption->text, "Level 1");

    struct Step {
        int set;
        int value;
        const char* shown;
    };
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

TEST_F(DropdownTest, ClearOptionsSelectsTheFirstWithoutNotifyingAndEmptiesTheCaption) {
    dropdown->AddOptions({"a", "b"});
    dropdown->SetValue(1);
    changes.clear();
    dropdown->ClearOptions();
    EXPECT_TRUE(dropdown->options.empty());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
    EXPECT_TRUE(changes.empty());

    dropdown->SetValue(3);
    EXPECT_EQ(dropdown->value(), 0) << "no options: the value stays 0";
    EXPECT_TRUE(changes.empty());

    dropdown->AddOptions({"x"});
    dropdown->AddOptions({"y", "z"});
    EXPECT_EQ(dropdown->options, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(caption->text, "x");
}

TEST_F(DropdownTest, RefreshShownValueFollowsOptionsEditedDirectly) {
    dropdown->AddOptions({"first", "second"});
    dropdown->SetValueWithoutNotify(1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(caption->text, "second");
    dropdown->options[1] = "renamed";
    EXPECT_EQ(caption->text, "second");
    dropdown->RefreshShownValue();
    EXPECT_EQ(caption->text, "renamed");
}

}  // namespace
