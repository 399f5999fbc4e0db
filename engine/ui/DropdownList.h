// The pop-up list of a Dropdown: a panel of rows laid over everything else of its canvas, just below the
// dropdown (above it when there is no room below), showing at most `visibleRows` options at once. Dragging
// the panel scrolls it; the arrow keys move the highlight (scrolling to keep it in view); Return or a
// click on a row chooses; Escape closes without a choice.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Dropdown;
class Image;
class Text;

class DropdownList final : public Behaviour, public IPointerDownHandler, public IDragHandler {
public:
    // Builds the list of `owner` on its root canvas, the selected option highlighted and in view.
    static DropdownList& Create(Dropdown& owner, int visibleRows);

    void Update() override;
    void OnPointerDown(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& eventData) override;

    // Picks the option at `index`, selects it on the dropdown and closes the list.
    void Choose(int index);
    void Close();
    // Moves the window of shown options by `rows` (kept within the options).
    void Scroll(int rows);

    int firstShown() const { return _first; }
    int highlighted() const { return _highlight; }
    int rowCount() const { return static_cast<int>(_labels.size()); }

private:
    void MoveHighlight(int by);
    // Writes the shown options into the rows and colours the highlighted one.
    void Refresh();
    int OptionCount() const;

    Ref<Dropdown> _owner;
    std::vector<Ref<Text>> _labels;
    std::vector<Ref<Image>> _backgrounds;
    int _first = 0;
    int _highlight = 0;
    float _rowHeight = 1;  // screen pixels
    float _dragCarry = 0;  // screen pixels dragged and not yet turned into whole rows
};

// One row of a DropdownList: a click chooses the option it shows; a drag that starts on it scrolls the
// list instead.
class DropdownListRow final : public Behaviour,
                              public IPointerDownHandler,
                              public IDragHandler,
                              public IPointerClickHandler {
public:
    Ref<DropdownList> list;
    int row = 0;

    void OnPointerDown(const PointerEventData&) override { _dragged = false; }
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    bool _dragged = false;
};

}  // namespace Engine
