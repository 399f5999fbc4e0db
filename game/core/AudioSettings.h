// The two switches of the pause menu, sound effects and music, behind a small interface so that the game's
// audio can supply where they are kept and what they act on. Until it does, the switches are kept in
// memory for the run.
#pragma once

namespace Quillfen::Game::Core {

class AudioSettings {
public:
    virtual ~AudioSettings() = default;
    virtual bool SoundOn() const = 0;
    virtual void SetSoundOn(bool on) = 0;
    virtual bool MusicOn() const = 0;
    virtual void SetMusicOn(bool on) = 0;

    // The settings in use: the ones set, else the in-memory default.
    static AudioSettings& Current();
    // Installs `settings` (not owned; it must outlive its use), or the default again with null.
    static void SetCurrent(AudioSettings* settings);
};

}  // namespace Quillfen::Game::Core
