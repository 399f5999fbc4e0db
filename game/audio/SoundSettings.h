// The player's sound settings in the preferences store: effects and music each on or off with a volume.
// Applied to the audio system at start and again whenever one of them is written.
#pragma once

#include "framework/core/prefs/PrefsEntries.h"

namespace Quillfen::Game::Audio {

class SoundSettings {
public:
    static constexpr const char* SoundOnKey = "Quillfen.Game__SoundOn";
    static constexpr const char* MusicOnKey = "Quillfen.Game__MusicOn";
    static constexpr const char* SoundVolumeKey = "Quillfen.Game__SoundVolume";
    static constexpr const char* MusicVolumeKey = "Quillfen.Game__MusicVolume";

    // The entries of the run, made on first use.
    static SoundSettings& Instance();

    Vessant::Common::PrefsUtils::PrefsEntryBool SoundOn{SoundOnKey, true};
    Vessant::Common::PrefsUtils::PrefsEntryBool MusicOn{MusicOnKey, true};
    Vessant::Common::PrefsUtils::PrefsEntryFloat SoundVolume{SoundVolumeKey, 1.0f};
    Vessant::Common::PrefsUtils::PrefsEntryFloat MusicVolume{MusicVolumeKey, 0.7f};

    // Sets the audio system's channels from the stored values.
    static void Apply();

private:
    SoundSettings();
};

}  // namespace Quillfen::Game::Audio
