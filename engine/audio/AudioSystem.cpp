// Voices, channels, music cross-fades and distance levels.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Transform.h"

namespace Engine {

// After the deferred destructions, so that levels follow where everything ended up in the frame.
ENGINE_REGISTER_SUBSYSTEM(AudioSystem, SubsystemRank::AudioSystem)

namespace {
// Infinity compares greater than every clock time, so a looping voice passes each `now < end` test
// until it is stopped.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr float kGainStep = 1e-4f;  // smaller changes are not passed on to the output
}  // namespace

// With the default range of 2 to 30, a distance of 16 gives near = 0.5; blend 0.5 then mixes that
// to 0.5 + 0.5 * 0.5 = 0.75.
float SpatialRolloff::Attenuation(float distance) const {
    float near = 1;
    if (distance >= maxDistance) {
        near = 0;
    } else if (distance > minDistance) {
        near = 1 - (distance - minDistance) / std::max(maxDistance - minDistance, 1e-6f);
    }
    const float b = std::clamp(blend, 0.f, 1.f);
    return (1 - b) + b * near;
}

// A zero length jumps straight to `to`, so a default Fade is a constant 1 and leaves ordinary
// voices unchanged.
float AudioSystem::Fade::At(double now) const {
    if (length <= 0 || now >= start + length) return to;
    const double t = std::clamp((now - start) / length, 0.0, 1.0);
    return static_cast<float>(from + (to - from) * t);
}

AudioSystem::AudioSystem() : _output(std::make_unique<NullAudioOutput>()) {
    if (Runtime* runtime = Runtime::TryCurrent())
        _random ^= static_cast<std::uint32_t>(runtime->options().randomSeed) * 2654435761u;
    // Xorshift maps zero to zero, so a zero state would return the same number forever.
    if (_random == 0) _random = 1;
    _voices.reserve(32);
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Current() {
    return Runtime::Current().Get<AudioSystem>();
}

double AudioSystem::Now() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->clock().realTime : 0;
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    // The old output must be told while it still exists; its voices are dropped, not restarted on
    // the new one.
    for (const Voice& voice : _voices) _output->Stop(voice.id);
    _voices.clear();
    _output = output ? std::move(output) : std::make_unique<NullAudioOutput>();
}

void AudioSystem::Shutdown() {
    for (const Voice& voice : _voices) _output->Stop(voice.id);
    _voices.clear();
    _listeners.clear();
}

void AudioSystem::SetVolume(AudioChannel channel, float volume) {
    ChannelOf(channel).volume = std::clamp(volume, 0.f, 1.f);
    Relevel();
}

void AudioSystem::SetMuted(AudioChannel channel, bool muted) {
    ChannelOf(channel).muted = muted;
    Relevel();
}

AudioSystem::Voice* AudioSystem::Find(VoiceId voice) {
    for (Voice& v : _voices)
        if (v.id == voice) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId voice) const {
    for (const Voice& v : _voices)
        if (v.id == voice) return &v;
    return nullptr;
}

// The factors multiply: volume 0.5, channel volume 0.5, a finished fade and attenuation 0.75 give
// 0.1875. Volume is clamped here, so requests may hold values outside 0 to 1.
float AudioSystem::GainOf(const Voice& voice, double now) const {
    const Channel& channel = ChannelOf(voice.request.channel);
    if (channel.muted) return 0;
    float gain = std::clamp(voice.request.volume, 0.f, 1.f) * channel.volume * voice.fade.At(now);
    if (voice.request.rolloff.blend > 0) {
        if (AudioListener* ear = listener()) {
            const float distance = glm::distance(ear->transform().position(), voice.request.position);
            gain *= voice.request.rolloff.Attenuation(distance);
        }
    }
    return gain;
}

VoiceId AudioSystem::Play(const VoiceRequest& request) {
    // Written as a negation so that a NaN pitch is refused along with zero and negative ones; the
    // division below relies on it.
    if (!request.clip || !(request.pitch > 0)) return 0;
    Voice voice;
    voice.id = _nextVoice++;
    voice.request = request;
    // Sampled before the gain is computed, so the voice starts at the level its emitter's place
    // calls for.
    if (Transform* emitter = request.emitter.get()) voice.request.position = emitter->position();
    const double now = Now();
    // Pitch shortens the playing time: a 3 second clip at pitch 1.5 ends after 2 seconds.
    voice.end = request.loop ? kNever : now + request.clip->length() / request.pitch;
    voice.gain = GainOf(voice, now);
    _output->Start(voice.id, *request.clip,
                   VoiceStart{voice.gain, request.pitch, request.loop, request.channel});
    _voices.push_back(std::move(voice));
    return _voices.back().id;
}

void AudioSystem::Stop(VoiceId voice) {
    auto it = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == _voices.end()) return;
    _output->Stop(voice);
    _voices.erase(it);
}

// Tests the clock as well as presence, because a voice that has run out stays in the list until
// the next EndFrame.
bool AudioSystem::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && Now() < v->end;
}

void AudioSystem::SetVoiceVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->request.volume = volume;
        Relevel();
    }
}

size_t AudioSystem::playingCount() const {
    const double now = Now();
    return static_cast<size_t>(
        std::count_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return now < v.end; }));
}

void AudioSystem::PlayMusic(const AudioClip& clip, float fadeSeconds) {
    // A track that is already fading out does not count here, so asking for it again starts a
    // fresh voice beside the fading one.
    if (music() == &clip) return;
    const double now = Now();
    StopMusic(fadeSeconds);
    VoiceRequest request;
    request.clip = &clip;
    request.loop = true;
    request.channel = AudioChannel::Music;
    // The fade is set before the output hears of the voice, so that it starts silent.
    Voice voice;
    voice.id = _nextVoice++;
    voice.request = request;
    voice.end = kNever;
    voice.music = true;
    voice.fade = {0, 1, now, fadeSeconds};
    voice.gain = GainOf(voice, now);
    _output->Start(voice.id, clip, VoiceStart{voice.gain, 1, true, AudioChannel::Music});
    _voices.push_back(std::move(voice));
}

void AudioSystem::StopMusic(float fadeSeconds) {
    const double now = Now();
    for (Voice& voice : _voices) {
        if (!voice.music || voice.stopping) continue;
        // Fades from the level reached so far: a track stopped when its fade-in is at 0.4 goes
        // down from 0.4 without a jump.
        voice.fade = {voice.fade.At(now), 0, now, fadeSeconds};
        voice.stopping = true;
        // A negative fade counts as zero, which puts the end at the current time.
        voice.end = now + std::max(fadeSeconds, 0.f);
    }
    // Without a fade the voices are removed now instead of at the end of the frame.
    if (fadeSeconds <= 0) EndFrame();
}

const AudioClip* AudioSystem::music() const {
    for (auto it = _voices.rbegin(); it != _voices.rend(); ++it)
        if (it->music && !it->stopping) return it->request.clip;
    return nullptr;
}

void AudioSystem::AddListener(AudioListener& listener) {
    _listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    // Compares raw pointers because get() returns null for a listener already marked destroyed,
    // which would leave its entry behind.
    std::erase_if(_listeners, [&](const Ref<AudioListener>& l) { return l.Raw() == &listener; });
}

// Searches newest first and skips destroyed entries, so an earlier listener takes over when the
// last one goes.
AudioListener* AudioSystem::listener() const {
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
        if (AudioListener* l = it->get()) return l;
    return nullptr;
}

float AudioSystem::RandomSpread(float range) {
    // xorshift32: a few cycles, its own state.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The top 24 bits fit a float exactly, which keeps unit below 1; unit 0.75 with range 0.1
    // returns 0.05.
    const float unit = static_cast<float>(_random >> 8) / static_cast<float>(1u << 24);  // [0, 1)
    return (unit * 2 - 1) * range;
}

void AudioSystem::Relevel() {
    const double now = Now();
    for (Voice& voice : _voices) {
        const float gain = GainOf(voice, now);
        // The comparison is with the level last sent, not last computed, so slow changes add up
        // until they are passed on.
        if (std::abs(gain - voice.gain) < kGainStep) continue;
        voice.gain = gain;
        _output->SetGain(voice.id, gain);
    }
}

// Ended voices go first, then positions are refreshed, and only then are levels computed, so
// Relevel works with this frame's positions.
void AudioSystem::EndFrame() {
    if (_voices.empty()) return;
    const double now = Now();
    std::erase_if(_voices, [&](const Voice& voice) {
        if (now < voice.end) return false;
        // The output is told even when a clip ran out by itself, since the end is decided by the
        // clock here.
        _output->Stop(voice.id);
        return true;
    });
    // When the emitter is gone the last position stays, and the sound plays out from there.
    for (Voice& voice : _voices)
        if (Transform* emitter = voice.request.emitter.get()) voice.request.position = emitter->position();
    Relevel();
}

// Holds only the id and looks up the runtime at each test, so the wait also ends when the runtime
// is gone. Id 0 ends it at once, as ids start at 1.
WaitAwaiter WaitForVoice(VoiceId voice) {
    return WaitWhile([voice] {
        Runtime* runtime = Runtime::TryCurrent();
        return runtime && runtime->Get<AudioSystem>().IsPlaying(voice);
    });
}

}  // namespace Engine
