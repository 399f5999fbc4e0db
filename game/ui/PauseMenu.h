// The pause screen: game time stands still while it is shown. Resume goes back to play, Restart replays
// the level through the active loader, and the sound and music switches go through the audio settings.
// Esc (the back key on phones) or the play screen's pause button opens it; Esc again resumes.
#pragma once

#include "engine/ui/Text.h"
#include "framework/presentation/menus/Menu.h"

namespace Quillfen::Game::UI {

class PauseMenu : public Vessant::Common::MenuManagement::Menu<PauseMenu> {
public:
    // Bound to the buttons in authored data.
    void Resume();
    void RestartLevel();
    void ToggleSound();
    void ToggleMusic();

    void Reflect(Engine::Reflector& r) override;
    void OnOpen() override;
    void OnClose() override;
    void Update() override;

    bool isPaused() const { return _paused; }

protected:
    Engine::Ref<Engine::Text> _soundLabel;
    Engine::Ref<Engine::Text> _musicLabel;

private:
    void RefreshLabels();
    bool _paused = false;
    float _timeScaleBefore = 1;
};

// On the play screen: Esc opens the pause menu, and so does its pause button.
class PauseOpener : public Engine::Behaviour {
public:
    void Update() override;
    void OpenPauseMenu();
};

}  // namespace Quillfen::Game::UI
