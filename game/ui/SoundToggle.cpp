// Sound and music switches of the play menu.
#include "game/ui/SoundToggle.h"

#include "engine/data/MethodRegistry.h"
#include "engine/data/TypeRegistry.h"
#include "game/audio/SoundSettings.h"

namespace Quillfen::Game::UI {

// Switches one stored sound setting and shows its state as text. The authored setting picks the
// preference entry through EntryOf, and both reading and writing go through that entry, so the
// component holds no copy of the state.
ENGINE_REGISTER_COMPONENT(SoundToggle, Engine::Behaviour);

namespace {
Vessant::Common::PrefsUtils::PrefsEntryBool& EntryOf(SoundToggle::Setting setting) {
    auto& settings = Audio::SoundSettings::Instance();
    return setting == SoundToggle::Setting::Music ? settings.MusicOn : settings.SoundOn;
}
}  // namespace

void SoundToggle::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("setting", setting);
    r.Field("_label", _label);
}

void SoundToggle::OnEnable() {
    Refresh();
}

bool SoundToggle::IsOn() const {
    return EntryOf(setting).Value();
}

std::string SoundToggle::Label() const {
    return std::string(setting == Setting::Music ? "Music: " : "Sound: ") + (IsOn() ? "On" : "Off");
}

void SoundToggle::Toggle() {
    // The new value must be written before Refresh, because the label reads it back from the
    // entry.
    EntryOf(setting).SetValue(!IsOn());
    Refresh();
}

void SoundToggle::Refresh() {
    if (_label) _label->text = Label();
}

}  // namespace Quillfen::Game::UI

// Registered by name so that authored data can bind a button to it.
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::SoundToggle, Toggle);
