// The desktop's sound output: SDL2_mixer on the default audio device. Every clip is decoded once into the
// device's format and shared by all its voices; a pitched voice plays a resampled copy, made once per clip
// and pitch step.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"

struct Mix_Chunk;

namespace App::Desktop {

class AudioDevice final : public Engine::AudioOutput {
public:
    // Opens the device; null, after one warning, when there is none or it cannot be opened (the game then
    // plays silently on the null output).
    static std::unique_ptr<AudioDevice> Open();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void Prepare(const Engine::AudioClip& clip) override;
    void Start(Engine::VoiceId voice, const Engine::AudioClip& clip,
               const Engine::VoiceStart& start) override;
    void SetGain(Engine::VoiceId voice, float gain) override;
    void Stop(Engine::VoiceId voice) override;

private:
    AudioDevice() = default;
    struct Pitched {
        int step;
        std::vector<unsigned char> samples;  // owned here: the chunk only points at them
        Mix_Chunk* chunk;
    };
    struct Decoded {
        Mix_Chunk* chunk = nullptr;  // null when the file could not be decoded
        std::vector<Pitched> pitched;
    };
    Decoded& Decode(const Engine::AudioClip& clip);
    Mix_Chunk* ChunkAt(const Engine::AudioClip& clip, float pitch);
    int FreeChannel() const;

    std::unordered_map<const Engine::AudioClip*, Decoded> _clips;
    std::vector<Engine::VoiceId> _channelVoice;  // the voice each mixer channel was last given
    std::unordered_map<Engine::VoiceId, int> _voiceChannel;
};

}  // namespace App::Desktop
