// A button's label and action for one of the sound settings: a click turns effects (or music) on or off,
// stored at once; the label shows the state ("Sound: On", "Music: Off").
#pragma once

#include <string>

#include "engine/core/Text.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace Quillfen::Game::UI {

class SoundToggle : public Engine::Behaviour {
public:
    enum class Setting { Sound, Music };

    Setting setting = Setting::Sound;

    void Reflect(Engine::Reflector& r) override;
    void OnEnable() override;

    // Bound to the button in authored data.
    void Toggle();
    bool IsOn() const;
    std::string Label() const;

private:
    void Refresh();
    Engine::Ref<Engine::Text> _label;
};

}  // namespace Quillfen::Game::UI

ENGINE_ENUM(Quillfen::Game::UI::SoundToggle::Setting, Sound, Music)
