// Where the mixed sound goes: the contract a platform's audio device fulfils. The audio system decides
// what plays, for how long and how loud; an output only starts, re-levels and stops voices. The null
// output (headless runs, no device) does nothing at all.
#pragma once

#include <cstdint>

namespace Engine {

class AudioClip;

enum class AudioChannel { Effects, Music };

using VoiceId = std::uint32_t;

struct VoiceStart {
    float gain = 1;   // the final level, 0 to 1: the voice's volume times its channel's, fades and distance
    float pitch = 1;  // playback speed; 2 plays an octave higher in half the time
    bool loop = false;
    AudioChannel channel = AudioChannel::Effects;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Decodes a clip ahead of its first start, so that starting it later costs no file work.
    virtual void Prepare(const AudioClip& clip) {}
    virtual void Start(VoiceId voice, const AudioClip& clip, const VoiceStart& start) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    // Also called for a voice that has already ended on its own.
    virtual void Stop(VoiceId voice) = 0;
};

class NullAudioOutput final : public AudioOutput {
public:
    void Start(VoiceId, const AudioClip&, const VoiceStart&) override {}
    void SetGain(VoiceId, float) override {}
    void Stop(VoiceId) override {}
};

}  // namespace Engine
