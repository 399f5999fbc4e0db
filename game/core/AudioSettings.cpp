// The installed audio settings and the in-memory default.
#include "game/core/AudioSettings.h"

#include "engine/runtime/Domain.h"

namespace Quillfen::Game::Core {

namespace {
// Keeps the sound and music switches in two flags, both on at first, and serves as the settings
// whenever SetCurrent has installed none.
class InMemoryAudioSettings final : public AudioSettings {
public:
    bool SoundOn() const override { return _sound; }
    void SetSoundOn(bool on) override { _sound = on; }
    bool MusicOn() const override { return _music; }
    void SetMusicOn(bool on) override { _music = on; }

private:
    bool _sound = true;
    bool _music = true;
};

Engine::DomainStatic<InMemoryAudioSettings> s_default;
Engine::DomainStatic<AudioSettings*> s_current;
}  // namespace

// Null in s_current selects s_default, so callers get a usable object even after
// SetCurrent(nullptr).
AudioSettings& AudioSettings::Current() {
    return *s_current ? **s_current : s_default.get();
}

void AudioSettings::SetCurrent(AudioSettings* settings) {
    *s_current = settings;
}

}  // namespace Quillfen::Game::Core
