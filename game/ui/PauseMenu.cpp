// Stopping game time behind the pause screen, and its buttons.
#include "game/ui/PauseMenu.h"

#include <cstdint>
#include <string>

#include "engine/data/MethodRegistry.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Domain.h"
#include "engine/runtime/Time.h"
#include "framework/levels/LevelServiceLocator.h"
#include "game/core/AudioSettings.h"
#include "game/ui/PlayMenu.h"

namespace Quillfen::Game::UI {

namespace {
// Freezes game time while the pause screen is open and handles its buttons. OnOpen saves the
// running time scale and sets it to 0, and OnClose puts the saved value back, with _paused pairing
// the two. PauseMenu and PauseOpener both poll Esc through TakeEscape, which shares one frame
// marker between them. The toggles write to the audio settings, and the labels are then read back
// from there.
std::string Switch(const char* name, bool on) {
    return std::string(name) + (on ? ": On" : ": Off");
}

// One Esc press pauses or resumes, never both: the frame whose press has been used (plus one, so that the
// reset value 0 matches no frame).
Engine::DomainStatic<std::uint64_t> s_escapeUsedInFrame;

bool TakeEscape() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) return false;
    const std::uint64_t frame = Engine::Time::frameCount() + 1;
    // Whichever Update asks first takes the press. In frame 0 it stores 1, so a second call in
    // that frame finds 1 and returns false.
    if (*s_escapeUsedInFrame == frame) return false;
    *s_escapeUsedInFrame = frame;
    return true;
}
}  // namespace

void PauseMenu::Reflect(Engine::Reflector& r) {
    Menu::Reflect(r);
    r.Field("_soundLabel", _soundLabel);
    r.Field("_musicLabel", _musicLabel);
}

void PauseMenu::OnOpen() {
    Menu::OnOpen();
    // The scale is saved only on the first of repeated opens; a second save would read the 0 set
    // below, and closing would then leave time stopped.
    if (!_paused) {
        _timeScaleBefore = Engine::Time::timeScale();
        _paused = true;
    }
    Engine::Time::SetTimeScale(0);
    RefreshLabels();
}

void PauseMenu::OnClose() {
    Menu::OnClose();
    // A close without an open before it must not touch the time scale, as no saved value belongs
    // to it.
    if (!_paused) return;
    _paused = false;
    Engine::Time::SetTimeScale(_timeScaleBefore);
}

void PauseMenu::Update() {
    if (TakeEscape()) Resume();
}

void PauseMenu::Resume() {
    // The time scale is not restored here but in OnClose.
    PlayMenu::Open();
}

void PauseMenu::RestartLevel() {
    using Vessant::Common::LevelManagement::LevelServiceLocator;
    auto& loader =
        Vessant::Common::LevelManagement::Required(LevelServiceLocator::Instance()->ActiveLoader());
    // A load already under way makes the button do nothing, and the pause screen is left as it is.
    if (loader.IsLoading()) return;
    PlayMenu::Open();  // time runs again for the load
    loader.ReloadCurrentLevel();
}

void PauseMenu::ToggleSound() {
    auto& settings = Core::AudioSettings::Current();
    settings.SetSoundOn(!settings.SoundOn());
    RefreshLabels();
}

void PauseMenu::ToggleMusic() {
    auto& settings = Core::AudioSettings::Current();
    settings.SetMusicOn(!settings.MusicOn());
    RefreshLabels();
}

// Runs on every open as well as after each toggle, so a setting changed elsewhere shows correctly
// the next time the screen opens. Either label may be unset.
void PauseMenu::RefreshLabels() {
    const auto& settings = Core::AudioSettings::Current();
    if (_soundLabel) _soundLabel->text = Switch("Sound", settings.SoundOn());
    if (_musicLabel) _musicLabel->text = Switch("Music", settings.MusicOn());
}

void PauseOpener::Update() {
    if (TakeEscape()) OpenPauseMenu();
}

void PauseOpener::OpenPauseMenu() {
    // A screen without a pause menu (as in some test levels) just plays on.
    if (PauseMenu::Instance()) PauseMenu::Open();
}

}  // namespace Quillfen::Game::UI

ENGINE_REGISTER_COMPONENT(Quillfen::Game::UI::PauseMenu, Engine::Behaviour);
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::PauseMenu, Resume);
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::PauseMenu, RestartLevel);
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::PauseMenu, ToggleSound);
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::PauseMenu, ToggleMusic);
ENGINE_REGISTER_COMPONENT(Quillfen::Game::UI::PauseOpener, Engine::Behaviour);
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::PauseOpener, OpenPauseMenu);
