// Dropdown selection and caption.
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/ui/DropdownList.h"
#include "engine/ui/Text.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Dropdown, Behaviour);

void Dropdown::Reflect(Reflector& r) {
    r.Field("interactable", interactable);
    r.Field("options", options);
    r.Field("value", _value);
    r.Field("captionText", captionText);
    r.Field("onValueChanged", onValueChanged);
    r.Field("visibleRows", visibleRows);
}

// An open list is never replaced, and an empty dropdown opens none.
void Dropdown::Show() {
    if (_list || !interactable || options.empty()) return;
    _list = &DropdownList::Create(*this, visibleRows);
}

// Leaves `_list` alone; ListClosed is what clears it.
void Dropdown::Hide() {
    if (DropdownList* open = _list.get()) open->Close();
}

// The comparison keeps a late call from an older list from dropping a newer one.
void Dropdown::ListClosed(const DropdownList& list) {
    if (_list.get() == &list) _list = nullptr;
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (_list)
        Hide();
    else
        Show();
}

// The empty case must come first, as std::clamp is undefined when its upper bound, here -1, is
// below the lower.
int Dropdown::Clamped(int value) const {
    if (options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

// Compared after clamping: with three options and 2 selected, setting 9 raises no event. Listeners
// run last, so they see the new value and caption.
void Dropdown::SetValue(int value) {
    value = Clamped(value);
    if (value == _value) return;
    _value = value;
    RefreshShownValue();
    onValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int value) {
    _value = Clamped(value);
    RefreshShownValue();
}

// Resets the selection without raising onValueChanged.
void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& added) {
    options.insert(options.end(), added.begin(), added.end());
    RefreshShownValue();
}

// Clamps again because `options` is open to direct changes that leave `_value` out of range.
void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    const int shown = Clamped(_value);
    captionText->text = options.empty() ? std::string() : options[static_cast<size_t>(shown)];
}

}  // namespace Engine
