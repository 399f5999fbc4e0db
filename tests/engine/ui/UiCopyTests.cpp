// Tests that the UI components list every authored field in Reflect: a copied UI tree (copies go out and
// back in through Reflect) keeps every field and points its references at the copied objects.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/data/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

namespace {

using Engine::GameObject;
using Engine::Vector2;
using QuillfenTests::UiTest;

// Builds a small UI tree with chosen field values, copies it once with Instantiate and reads the
// copy back through its own hierarchy. Plain fields must arrive with the values given to the
// source, while component references must lead to the matching components inside the copy. A field
// left out of a component's Reflect would come back at its default and fail the comparison here,
// so a new authored field needs a value in the first half and a check in the second.
class UiCopyTest : public UiTest {};

TEST_F(UiCopyTest, ACopiedCanvasKeepsEveryFieldAndRemapsItsReferences) {
    auto& canvas = MakeCanvas("hud", 7);
    auto& group = canvas.AddComponent<Engine::CanvasGroup>();
    group.alpha = 0.25f;
    group.interactable = false;
    group.blocksRaycasts = false;
    auto& scaler = canvas.AddComponent<Engine::CanvasScaler>();
    // The scale mode and the numbers belonging to other modes are set together, because the copy
    // has to carry a field whether or not the current mode uses it.
    scaler.uiScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.scaleFactor = 1.5f;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.75f;

    auto& area = MakeImage("area", canvas, 10, 20, 300, 400);
    area.color = {0.1f, 0.2f, 0.3f, 0.4f};
    area.raycastTarget = false;
    auto& areaRect = *area.rectTransform();
    // Only anchors and pivot are replaced. The position (10, 20) and size (300, 400) that
    // MakeImage stored stay in anchoredPosition and sizeDelta, which is what the copy is compared
    // with later.
    areaRect.anchorMin = {0.1f, 0.2f};
    areaRect.anchorMax = {0.3f, 0.4f};
    areaRect.pivot = {0.6f, 0.7f};
    // The handle sits below the base, which sits below the area, so the joystick's references
    // reach one and two levels down from the object that holds them.
    auto& base = GameObject::Create("base", &area.gameObject().transform());
    auto& background = base.AddComponent<Engine::RectTransform>();
    auto& handle = GameObject::Create("handle", &base.transform()).AddComponent<Engine::RectTransform>();
    auto& joystick = area.gameObject().AddComponent<Engine::Joystick>();
    joystick.handleRange = 0.75f;
    joystick.deadZone = 0.2f;
    joystick.background = background;
    joystick.handle = handle;

    auto& label = GameObject::Create("label", &canvas.transform()).AddComponent<Engine::Text>();
    label.text = "Level 3";
    label.fontSize = 42;
    label.alignment = Engine::TextAnchor::LowerRight;
    auto& dropdown = label.gameObject().AddComponent<Engine::Dropdown>();
    dropdown.options = {"a", "b", "c"};
    // The value is an index into options, so these have to be filled first; 2 selects "c".
    dropdown.SetValueWithoutNotify(2);
    // This reference points at a component on the dropdown's own object, unlike the joystick's,
    // which point at descendants.
    dropdown.captionText = label;
    dropdown.interactable = false;
    auto& button = MakeImage("button", canvas, 0, 0, 10, 10).gameObject().AddComponent<Engine::Button>();
    button.interactable = false;

    GameObject& copy = Engine::Instantiate(canvas);

    auto* copiedCanvas = copy.GetComponent<Engine::Canvas>();
    // A missing component ends the test here, before the pointer is followed.
    ASSERT_NE(copiedCanvas, nullptr);
    EXPECT_EQ(copiedCanvas->sortingOrder, 7);
    auto* copiedGroup = copy.GetComponent<Engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(copiedGroup->alpha, 0.25f);
    EXPECT_FALSE(copiedGroup->interactable);
    EXPECT_FALSE(copiedGroup->blocksRaycasts);
    auto* copiedScaler = copy.GetComponent<Engine::CanvasScaler>();
    ASSERT_NE(copiedScaler, nullptr);
    EXPECT_EQ(copiedScaler->uiScaleMode, Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(copiedScaler->scaleFactor, 1.5f);
    EXPECT_EQ(copiedScaler->referenceResolution, Vector2(1080, 1920));
    // The source never sets this field, so the check covers its default value coming through the
    // copy.
    EXPECT_EQ(copiedScaler->screenMatchMode, Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_FLOAT_EQ(copiedScaler->matchWidthOrHeight, 0.75f);

    auto* copiedArea = copy.transform().Find("area")->GetComponent<Engine::Image>();
    EXPECT_EQ(copiedArea->color, area.color);
    EXPECT_FALSE(copiedArea->raycastTarget);
    auto* copiedRect = copiedArea->rectTransform();
    EXPECT_EQ(copiedRect->anchorMin, Vector2(0.1f, 0.2f));
    EXPECT_EQ(copiedRect->anchorMax, Vector2(0.3f, 0.4f));
    EXPECT_EQ(copiedRect->pivot, Vector2(0.6f, 0.7f));
    EXPECT_EQ(copiedRect->anchoredPosition, Vector2(10, 20));
    EXPECT_EQ(copiedRect->sizeDelta, Vector2(300, 400));

    auto* copiedJoystick = copiedArea->GetComponent<Engine::Joystick>();
    EXPECT_FLOAT_EQ(copiedJoystick->handleRange, 0.75f);
    EXPECT_FLOAT_EQ(copiedJoystick->deadZone, 0.2f);
    // Pointers are compared, not contents: a reference still aimed at the source tree would have
    // equal fields but a different address.
    EXPECT_EQ(copiedJoystick->background.get(),
              copy.transform().Find("area/base")->GetComponent<Engine::RectTransform>());
    EXPECT_EQ(copiedJoystick->handle.get(),
              copy.transform().Find("area/base/handle")->GetComponent<Engine::RectTransform>());

    auto* copiedLabel = copy.transform().Find("label")->GetComponent<Engine::Text>();
    EXPECT_EQ(copiedLabel->fontSize, 42);
    EXPECT_EQ(copiedLabel->alignment, Engine::TextAnchor::LowerRight);
    auto* copiedDropdown = copiedLabel->GetComponent<Engine::Dropdown>();
    EXPECT_EQ(copiedDropdown->options, dropdown.options);
    EXPECT_EQ(copiedDropdown->value(), 2);
    EXPECT_FALSE(copiedDropdown->interactable);
    // The caption must be the Text found in the copy; otherwise the copied dropdown would write
    // into the source's label.
    EXPECT_EQ(copiedDropdown->captionText.get(), copiedLabel);
    // The source label was given "Level 3", yet the copy reads options[2], because the dropdown
    // overwrites its caption when it wakes. The label's text field therefore can't be compared
    // with the value authored above.
    EXPECT_EQ(copiedLabel->text, "c") << "the copy's dropdown shows its value on waking";

    EXPECT_FALSE(copy.transform().Find("button")->GetComponent<Engine::Button>()->interactable);
}

}  // namespace
