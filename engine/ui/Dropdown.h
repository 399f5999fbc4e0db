// A choice among a list of text options: `value` is the selected index, shown in the caption text.
#pragma once

#include <string>
#include <vector>

#include "engine/data/EditorEvent.h"
#include "engine/scene/Component.h"

namespace Engine {

class Text;

class Dropdown final : public Behaviour {
public:
    bool interactable = true;
    std::vector<std::string> options;
    Ref<Text> captionText;
    EditorEvent<int> onValueChanged;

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

private:
    int Clamped(int value) const;
    int _value = 0;
};

}  // namespace Engine
