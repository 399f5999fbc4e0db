// A sound emitter on an object: plays its clip (once or looping) or any clip as a one-shot, at its
// volume and pitch, with a small random spread of the pitch per start, and, with a spatial blend above
// zero, as loud as the distance to the listener allows.
#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"

namespace Engine {

class AudioSource final : public Behaviour {
public:
    AudioClip* clip = nullptr;
    AudioChannel channel = AudioChannel::Effects;
    float volume = 1;
    float pitch = 1;
    // Each start draws its pitch from pitch * (1 ± pitchRandomRange): repeated sounds do not drone.
    float pitchRandomRange = 0;
    bool loop = false;
    bool playOnAwake = false;
    SpatialRolloff rolloff;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip`, replacing the voice this source started with Play before.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Starts another voice of `oneShot` (never looping) beside whatever plays, at volume * volumeScale
    // and pitch * pitchScale; returns its voice.
    VoiceId PlayOneShot(const AudioClip& oneShot, float volumeScale = 1, float pitchScale = 1);
    // The voice Play started; 0 when none.
    VoiceId voice() const { return _voice; }

private:
    VoiceRequest Request(const AudioClip& played, float volumeScale, float pitchScale);
    VoiceId _voice = 0;
};

// Waits until the clip a source plays through Play has ended.
WaitAwaiter WaitForEnd(const AudioSource& source);

}  // namespace Engine
