// The runtime's sound: the voices playing, the effect and music channels with their own volume and mute,
// the music track with its cross-fade, the listener the distances are measured from, and the output the
// voices go to (the null output until a platform installs a device). Voices keep real time, so a clip
// plays out while the game is paused, and a voice counts as playing until its clip's length has passed,
// whatever the output does: routines can wait for a clip to end in headless runs too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Text.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Subsystem.h"

namespace Engine {

class AudioClip;
class AudioListener;
class Transform;

// How a voice's level falls with distance to the listener: full up to minDistance, silent from
// maxDistance on, linear between; blend 0 ignores the distance, 1 applies it fully.
struct SpatialRolloff {
    float blend = 0;
    float minDistance = 2;
    float maxDistance = 30;

    float Attenuation(float distance) const;
};

struct VoiceRequest {
    const AudioClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    AudioChannel channel = AudioChannel::Effects;
    SpatialRolloff rolloff;
    Ref<Transform> emitter;  // followed while it exists; else `position` is used
    Vector3 position{0, 0, 0};
};

class AudioSystem final : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    static AudioSystem& Current();

    void EndFrame() override;
    void Shutdown() override;

    // Installs the output voices go to from now on; null installs the null output.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *_output; }
    void Prepare(const AudioClip& clip) { _output->Prepare(clip); }

    // Channel volume 0 to 1 (clamped) and mute, applied at once to the voices playing.
    void SetVolume(AudioChannel channel, float volume);
    float Volume(AudioChannel channel) const { return ChannelOf(channel).volume; }
    void SetMuted(AudioChannel channel, bool muted);
    bool Muted(AudioChannel channel) const { return ChannelOf(channel).muted; }

    // Starts a voice; 0 when there is no clip or a zero pitch. Voices on a muted channel still play
    // (silently) so that they end when they would have.
    VoiceId Play(const VoiceRequest& request);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    void SetVoiceVolume(VoiceId voice, float volume);
    size_t playingCount() const;

    // Starts a looping music track, cross-fading from the one playing over `fadeSeconds`; the track
    // already playing is left as it is.
    void PlayMusic(const AudioClip& clip, float fadeSeconds = 1);
    void StopMusic(float fadeSeconds = 1);
    // The track playing or fading in; null when none.
    const AudioClip* music() const;

    // The listener distances are measured from: the last one enabled. Without one nothing is attenuated.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* listener() const;

    // A draw in [-range, range] from the audio system's own generator (gameplay's stays untouched).
    float RandomSpread(float range);

private:
    struct Channel {
        float volume = 1;
        bool muted = false;
    };
    struct Fade {
        float from = 1, to = 1;
        double start = 0, length = 0;
        float At(double now) const;
    };
    struct Voice {
        VoiceId id = 0;
        VoiceRequest request;
        double end = 0;  // real time the clip ends; never for a loop
        Fade fade;
        float gain = 0;  // the level the output has
        bool music = false;
        bool stopping = false;  // a music track fading out to its end
    };

    Channel& ChannelOf(AudioChannel channel) { return _channels[static_cast<int>(channel)]; }
    const Channel& ChannelOf(AudioChannel channel) const { return _channels[static_cast<int>(channel)]; }
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    float GainOf(const Voice& voice, double now) const;
    void Relevel();
    static double Now();

    std::unique_ptr<AudioOutput> _output;
    Channel _channels[2];
    std::vector<Voice> _voices;
    std::vector<Ref<AudioListener>> _listeners;
    VoiceId _nextVoice = 1;
    std::uint32_t _random = 0x9E3779B9u;
};

// Waits until a voice has ended (or was stopped).
WaitAwaiter WaitForVoice(VoiceId voice);

}  // namespace Engine

ENGINE_ENUM(Engine::AudioChannel, Effects, Music)
