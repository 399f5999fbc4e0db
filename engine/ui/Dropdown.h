// A choice among a list of text options: `value` is the selected index, shown in the caption text. A click
// opens its pop-up list (DropdownList) and a second click closes it.
#pragma once

#include <string>
#include <vector>

#include "engine/data/EditorEvent.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class DropdownList;
class Text;

class Dropdown final : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    std::vector<std::string> options;
    Ref<Text> captionText;
    EditorEvent<int> onValueChanged;
    // Options the pop-up list shows at once; longer lists scroll.
    int visibleRows = 6;

    void Reflect(Reflector& r) override;
    void Awake() override { RefreshShownValue(); }

    int value() const { return _value; }
    // Selects an option (clamped to the options; 0 when there are none), refreshes the caption and, when
    // the selection changed, fires onValueChanged with the new index.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    // Removes every option and selects 0 without firing onValueChanged.
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& added);
    // Writes the selected option into the caption text (empty when there are no options).
    void RefreshShownValue();

    // Opens and closes the pop-up list; opening needs interaction allowed and at least one option.
    void Show();
    void Hide();
    // The open list, or null.
    DropdownList* list() const { return _list.get(); }
    // Told by the list as it goes.
    void ListClosed(const DropdownList& list);

    void OnPointerDown(const PointerEventData&) override {}
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnDisable() override { Hide(); }

private:
    int Clamped(int value) const;
    int _value = 0;
    Ref<DropdownList> _list;
};

}  // namespace Engine
