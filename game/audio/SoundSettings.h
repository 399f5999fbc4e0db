// The player's sound settings in the preferences store: effects and music each on or off with a volume.
// They are the audio settings the pause menu switches (installed when the game's sounds wake) and are
// applied to the audio system's channels at start and again whenever one of them is written.
#pragma once

#include "framework/core/prefs/PrefsEntries.h"
#include "game/core/AudioSettings.h"

namespace Quillfen::Game::Audio {

class SoundSettings final : public Core::AudioSettings {
public:
    static constexpr const char* SoundOnKey = "Quillfen.Game__SoundOn";
    static constexpr const char* MusicOnKey = "Quillfen.Game__MusicOn";
    static constexpr const char* SoundVolumeKey = "Quillfen.Game__SoundVolume";
    static constexpr const char* MusicVolumeKey = "Quillfen.Game__MusicVolume";

    // The entries of the run, made on first use.
    static SoundSettings& Instance();
    // Makes these the audio settings the game's menus switch, and applies them.
    static void Install();
    // Sets the audio system's channels from the stored values.
    static void Apply();

    bool SoundOn() const override { return SoundOnEntry.Value(); }
    void SetSoundOn(bool on) override { SoundOnEntry.SetValue(on); }
    bool MusicOn() const override { return MusicOnEntry.Value(); }
    void SetMusicOn(bool on) override { MusicOnEntry.SetValue(on); }

    Vessant::Common::PrefsUtils::PrefsEntryBool SoundOnEntry{SoundOnKey, true};
    Vessant::Common::PrefsUtils::PrefsEntryBool MusicOnEntry{MusicOnKey, true};
    Vessant::Common::PrefsUtils::PrefsEntryFloat SoundVolume{SoundVolumeKey, 1.0f};
    Vessant::Common::PrefsUtils::PrefsEntryFloat MusicVolume{MusicVolumeKey, 0.7f};

private:
    SoundSettings();
};

}  // namespace Quillfen::Game::Audio
