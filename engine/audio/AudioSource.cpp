// Playing clips from an object.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeRegistry.h"

namespace Engine {

// Plays clips through the audio system with the source's own settings. Play and PlayOneShot both
// build their request in Request, but only Play stores the voice in _voice, where 0 means none.
// Stop and isPlaying act on that voice alone, so disabling the source does not stop its one-shots.
ENGINE_REGISTER_COMPONENT(AudioSource, Behaviour);

void AudioSource::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("clip", clip);
    r.Field("channel", channel);
    r.Field("volume", volume);
    r.Field("pitch", pitch);
    r.Field("pitchRandomRange", pitchRandomRange);
    r.Field("loop", loop);
    r.Field("playOnAwake", playOnAwake);
    r.Field("spatialBlend", rolloff.blend);
    r.Field("minDistance", rolloff.minDistance);
    r.Field("maxDistance", rolloff.maxDistance);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

VoiceRequest AudioSource::Request(const AudioClip& played, float volumeScale, float pitchScale) {
    AudioSystem& audio = AudioSystem::Current();
    VoiceRequest request;
    request.clip = &played;
    request.volume = volume * volumeScale;
    request.pitch = pitch * pitchScale;
    // The spread is relative to the pitch: a drawn 0.05 turns pitch 2 into 2.1.
    if (pitchRandomRange > 0) request.pitch *= 1 + audio.RandomSpread(pitchRandomRange);
    request.channel = channel;
    request.rolloff = rolloff;
    request.emitter = Ref<Transform>(&transform());
    return request;
}

void AudioSource::Play() {
    // Comes before _voice is overwritten, as the old voice could not be stopped through this
    // source afterwards. It also runs when there is no clip.
    Stop();
    if (!clip) return;
    VoiceRequest request = Request(*clip, 1, 1);
    request.loop = loop;
    _voice = AudioSystem::Current().Play(request);
}

void AudioSource::Stop() {
    if (_voice == 0) return;
    AudioSystem::Current().Stop(_voice);
    // Clearing the id makes a repeated Stop do nothing, as when OnDestroy follows OnDisable.
    _voice = 0;
}

bool AudioSource::isPlaying() const {
    return _voice != 0 && AudioSystem::Current().IsPlaying(_voice);
}

VoiceId AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale, float pitchScale) {
    return AudioSystem::Current().Play(Request(oneShot, volumeScale, pitchScale));
}

WaitAwaiter WaitForEnd(const AudioSource& source) {
    return WaitForVoice(source.voice());
}

}  // namespace Engine
