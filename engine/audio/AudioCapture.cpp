// The recording test output.
#include "engine/audio/AudioCapture.h"

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Time.h"

namespace Engine {

// Keeps a list of voices in start order. Start appends an entry, while SetGain and Stop find
// theirs by id and ignore an unknown one. A stopped voice is only marked, so Started and Last
// still find it until Clear.
void AudioCapture::Start(VoiceId voice, const AudioClip& clip, const VoiceStart& start) {
    _voices.push_back({voice, &clip, clip.name(), Time::realtimeAsDouble(), start, start.gain, false});
}

AudioCapture::Voice* AudioCapture::Find(VoiceId voice) {
    for (auto& v : _voices)
        if (v.id == voice) return &v;
    return nullptr;
}

void AudioCapture::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice)) v->gain = gain;
}

void AudioCapture::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) v->stopped = true;
}

// The pointers lead into _voices, so a later Start or Clear can leave them dangling.
std::vector<const AudioCapture::Voice*> AudioCapture::Started(std::string_view clipName) const {
    std::vector<const Voice*> found;
    for (const auto& v : _voices)
        if (v.clipName == clipName) found.push_back(&v);
    return found;
}

const AudioCapture::Voice* AudioCapture::Last(std::string_view clipName) const {
    for (auto it = _voices.rbegin(); it != _voices.rend(); ++it)
        if (it->clipName == clipName) return &*it;
    return nullptr;
}

}  // namespace Engine
