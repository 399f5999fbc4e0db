// An audio output for tests: records every voice started (clip, real time, level, pitch, channel) and
// what happened to it afterwards, and plays nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace Engine {

class AudioCapture final : public AudioOutput {
public:
    struct Voice {
        VoiceId id = 0;
        const AudioClip* clip = nullptr;
        std::string clipName;
        double time = 0;  // real time of the start
        VoiceStart start;
        float gain = 0;  // the latest level
        bool stopped = false;
    };

    void Start(VoiceId voice, const AudioClip& clip, const VoiceStart& start) override;
    void SetGain(VoiceId voice, float gain) override;
    void Stop(VoiceId voice) override;

    const std::vector<Voice>& voices() const { return _voices; }
    // The voices started with the clip of that name, in start order.
    std::vector<const Voice*> Started(std::string_view clipName) const;
    // The most recent start of that clip; null when it never started.
    const Voice* Last(std::string_view clipName) const;
    void Clear() { _voices.clear(); }

private:
    Voice* Find(VoiceId voice);
    std::vector<Voice> _voices;
};

}  // namespace Engine
