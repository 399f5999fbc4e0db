// Stored sound settings and their application to the effect and music channels.
#include "game/audio/SoundSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Domain.h"
#include "engine/runtime/Runtime.h"

namespace Quillfen::Game::Audio {

namespace {
// One set of entries per runtime, so that subscribers never outlive the run that added them.
Engine::DomainStatic<std::unique_ptr<SoundSettings>> s_instance;

void ApplyBool(bool, bool) {
    SoundSettings::Apply();
}
void ApplyFloat(float, float) {
    SoundSettings::Apply();
}
}  // namespace

SoundSettings::SoundSettings() {
    SoundOnEntry.OnValueSet += ApplyBool;
    MusicOnEntry.OnValueSet += ApplyBool;
    SoundVolume.OnValueSet += ApplyFloat;
    MusicVolume.OnValueSet += ApplyFloat;
}

SoundSettings& SoundSettings::Instance() {
    if (!*s_instance) s_instance->reset(new SoundSettings());
    return **s_instance;
}

void SoundSettings::Install() {
    Core::AudioSettings::SetCurrent(&Instance());
    Apply();
}

void SoundSettings::Apply() {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    if (!runtime) return;
    SoundSettings& settings = Instance();
    auto& audio = runtime->Get<Engine::AudioSystem>();
    audio.SetMuted(Engine::AudioChannel::Effects, !settings.SoundOn());
    audio.SetMuted(Engine::AudioChannel::Music, !settings.MusicOn());
    audio.SetVolume(Engine::AudioChannel::Effects, settings.SoundVolume.Value());
    audio.SetVolume(Engine::AudioChannel::Music, settings.MusicVolume.Value());
}

}  // namespace Quillfen::Game::Audio
