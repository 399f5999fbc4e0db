// Building, scrolling and choosing in a dropdown's pop-up list.
#include "engine/ui/DropdownList.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

// The pop-up is a panel with a fixed set of row objects that are reused for whichever options are
// in view. `_first` is the option shown in the top row and `_highlight` is an option index, and
// every change to either ends in Refresh, which rewrites texts and colours. Keys are polled in
// Update, while pointer events mostly reach a row first, which forwards drags and turns clicks
// into an option index. Both routes end in Choose, which sets the owner's value and then closes
// the list.
ENGINE_REGISTER_COMPONENT(DropdownList, Behaviour);
ENGINE_REGISTER_COMPONENT(DropdownListRow, Behaviour);

namespace {
const Color kPanel{0.12f, 0.12f, 0.14f, 0.96f};
const Color kRow{0.2f, 0.2f, 0.23f, 1};
const Color kHighlight{0.3f, 0.5f, 0.85f, 1};
const Color kLabel{1, 1, 1, 1};

RectTransform& AddRect(GameObject& object) {
    return object.GetComponent<RectTransform>() ? *object.GetComponent<RectTransform>()
                                                : object.AddComponent<RectTransform>();
}
}  // namespace

DropdownList& DropdownList::Create(Dropdown& owner, int visibleRows) {
    const Canvas* canvas = owner.GetComponentInParent<Canvas>();
    Transform& layer = canvas ? const_cast<Canvas&>(canvas->rootCanvas()).transform() : owner.transform();
    // Measured in screen pixels, while sizes and offsets below are in canvas units, hence the
    // divisions by `scale`. A 200 by 40 pixel dropdown at scale 2 gives rows 20 units high in a
    // panel 100 units wide.
    const Rect dropdownOnScreen = AddRect(owner.gameObject()).GetScreenRect();
    const float scale = canvas ? canvas->rootCanvas().scaleFactor() : 1.f;

    auto& panel = GameObject::Create("Dropdown List", &layer);
    panel.SetLayer(owner.gameObject().layer());
    auto& list = panel.AddComponent<DropdownList>();
    list._owner = &owner;
    // At least one pixel, because OnDrag divides by it.
    list._rowHeight = std::max(dropdownOnScreen.height, 1.f);
    // Ten options with six visible rows give 6 rows, three options give 3, and no options still
    // give one blank row. The inner max keeps the clamp's upper bound from falling below its lower
    // one.
    const int rows = std::clamp(static_cast<int>(owner.options.size()), 1, std::max(visibleRows, 1));

    auto& panelRect = panel.AddComponent<RectTransform>();
    panelRect.anchorMin = panelRect.anchorMax = {0, 0};
    panelRect.sizeDelta = {dropdownOnScreen.width / scale, rows * list._rowHeight / scale};
    // Below the dropdown, or above it when the screen ends first.
    const bool below = dropdownOnScreen.y - rows * list._rowHeight >= 0;
    // The pivot is the panel corner that touches the dropdown: top left when opening below, bottom
    // left when above. With the dropdown at y 100, 40 high, six rows need 240 pixels, so the panel
    // opens above with its bottom edge at y 140.
    panelRect.pivot = {0, below ? 1.f : 0.f};
    panelRect.SetScreenPivot(
        {dropdownOnScreen.x, below ? dropdownOnScreen.y : dropdownOnScreen.y + dropdownOnScreen.height});
    panel.AddComponent<Image>().color = kPanel;

    const int fontSize = owner.captionText ? owner.captionText->fontSize : 14;
    for (int i = 0; i < rows; ++i) {
        auto& row = GameObject::Create("Item", &panel.transform());
        row.SetLayer(panel.layer());
        auto& rect = row.AddComponent<RectTransform>();
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        // Each row hangs from the panel's top edge; the offset is negative because y grows
        // upwards.
        rect.anchoredPosition = {0, -i * list._rowHeight / scale};
        rect.sizeDelta = {0, list._rowHeight / scale};
        auto& background = row.AddComponent<Image>();
        auto& handler = row.AddComponent<DropdownListRow>();
        handler.list = &list;
        // This is the place within the window, not an option index; the click handler adds
        // `_first`.
        handler.row = i;

        auto& labelObject = GameObject::Create("Label", &row.transform());
        labelObject.SetLayer(panel.layer());
        auto& labelRect = labelObject.AddComponent<RectTransform>();
        labelRect.anchorMin = {0, 0};
        labelRect.anchorMax = {1, 1};
        labelRect.sizeDelta = {0, 0};
        auto& label = labelObject.AddComponent<Text>();
        label.fontSize = fontSize;
        label.alignment = TextAnchor::MiddleCenter;
        label.color = kLabel;
        label.raycastTarget = false;
        // Labels and backgrounds are appended in pairs, so one index finds both parts of a row in
        // Refresh.
        list._labels.emplace_back(&label);
        list._backgrounds.emplace_back(&background);
    }
    list._highlight = owner.value();
    // Centres the selection where possible. With 20 options and 6 rows, value 10 starts the window
    // at 7, while value 19 would start at 16 and is held at 14, the last full window.
    list._first = std::clamp(owner.value() - rows / 2, 0, std::max(0, list.OptionCount() - rows));
    list.Refresh();
    return list;
}

int DropdownList::OptionCount() const {
    // Counts zero once the owner is gone, so a comparison with this count also guards access to
    // `_owner`.
    return _owner ? static_cast<int>(_owner->options.size()) : 0;
}

void DropdownList::Refresh() {
    for (int i = 0; i < rowCount(); ++i) {
        const int option = _first + i;
        if (_labels[static_cast<size_t>(i)])
            _labels[static_cast<size_t>(i)]->text =
                option < OptionCount() ? _owner->options[static_cast<size_t>(option)] : std::string();
        if (_backgrounds[static_cast<size_t>(i)])
            _backgrounds[static_cast<size_t>(i)]->color = option == _highlight ? kHighlight : kRow;
    }
}

void DropdownList::Scroll(int rows) {
    // The highlight stays on its option even if that scrolls out of view; the next MoveHighlight
    // brings it back.
    _first = std::clamp(_first + rows, 0, std::max(0, OptionCount() - rowCount()));
    Refresh();
}

void DropdownList::MoveHighlight(int by) {
    // Without options the clamp below would get an upper bound of -1, under its lower bound.
    if (OptionCount() == 0) return;
    _highlight = std::clamp(_highlight + by, 0, OptionCount() - 1);
    if (_highlight < _first) _first = _highlight;
    // Scrolls just far enough: with 6 rows from option 0, moving to option 6 makes `_first` 1.
    if (_highlight >= _first + rowCount()) _first = _highlight - rowCount() + 1;
    Refresh();
}

void DropdownList::OnDrag(const PointerEventData& eventData) {
    // Dragging up brings the later options into view, as on a phone.
    _dragCarry += eventData.delta.y;
    // Truncation works alike in both directions, and the remainder is carried over. With 40 pixel
    // rows, two drags of 30 make 60: one row is scrolled and 20 pixels wait for the next drag.
    const int rows = static_cast<int>(std::trunc(_dragCarry / _rowHeight));
    if (rows == 0) return;
    _dragCarry -= static_cast<float>(rows) * _rowHeight;
    Scroll(rows);
}

void DropdownList::Update() {
    if (!_owner) {
        Close();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        Close();
    } else if (Input::GetKeyDown(KeyCode::DownArrow)) {
        MoveHighlight(1);
    } else if (Input::GetKeyDown(KeyCode::UpArrow)) {
        MoveHighlight(-1);
    } else if (Input::GetKeyDown(KeyCode::Return)) {
        Choose(_highlight);
    }
}

void DropdownList::Choose(int index) {
    // An index outside the options, such as that of a blank row, closes the list without changing
    // the value.
    if (_owner && index >= 0 && index < OptionCount()) _owner->SetValue(index);
    Close();
}

void DropdownList::Close() {
    // The owner is told before the panel is handed to Destroy.
    if (_owner) _owner->ListClosed(*this);
    Destroy(gameObject());
}

void DropdownListRow::OnDrag(const PointerEventData& eventData) {
    // A release over the same row still produces a click, so this flag makes that click do nothing
    // until the next pointer down clears it.
    _dragged = true;
    if (list) list->OnDrag(eventData);
}

void DropdownListRow::OnPointerClick(const PointerEventData&) {
    // With the window starting at option 7, a click on row 2 chooses option 9.
    if (list && !_dragged) list->Choose(list->firstShown() + row);
}

}  // namespace Engine
