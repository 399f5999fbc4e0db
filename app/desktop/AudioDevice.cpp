// SDL2_mixer voices for the engine's audio system.
#include "app/desktop/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/services/Log.h"

namespace App::Desktop {

namespace {
// Resample and Start take this rate, the channel count and the frame size as given for every
// chunk, which holds because Open asks the mixer for exactly this format and allows no changes to
// it.
constexpr int kRate = 44100;
constexpr int kChannels = 2;  // stereo 16-bit: four bytes a frame
constexpr int kFrameBytes = 4;
constexpr int kMixerChannels = 32;
constexpr float kPitchSteps = 100;  // pitched copies are made in steps of 1/100

// Turns a gain into the mixer's integer scale of 0 to 128: 0.5 gives 64, and a gain of 1.5 is
// clamped first and gives 128.
int MixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Linear interpolation of interleaved 16-bit stereo at `pitch` times the speed.
std::vector<unsigned char> Resample(const Mix_Chunk& chunk, float pitch) {
    const size_t frames = chunk.alen / kFrameBytes;
    // A higher pitch reads the source faster and so needs fewer frames: 44100 frames become 22050
    // at pitch 2 and 88200 at 0.5. The minimum of one keeps the buffer from being empty when the
    // division rounds down to 0.
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(frames) / pitch));
    std::vector<unsigned char> out(outFrames * kFrameBytes);
    const auto* in = reinterpret_cast<const std::int16_t*>(chunk.abuf);
    auto* dst = reinterpret_cast<std::int16_t*>(out.data());
    for (size_t i = 0; i < outFrames; ++i) {
        // Output frame 3 at pitch 1.5 reads source position 4.5, so it mixes frames 4 and 5 half
        // and half. At the end both indices stop at the last frame, which is then held instead of
        // reading past the chunk.
        const double at = static_cast<double>(i) * pitch;
        const size_t a = std::min(static_cast<size_t>(at), frames - 1);
        const size_t b = std::min(a + 1, frames - 1);
        const double t = at - static_cast<double>(a);
        for (int c = 0; c < kChannels; ++c)
            dst[i * kChannels + c] = static_cast<std::int16_t>(
                std::lround(in[a * kChannels + c] * (1 - t) + in[b * kChannels + c] * t));
    }
    return out;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    // Each failure below undoes just the steps that succeeded before it. The object is built only
    // once the device is open, so the destructor can close everything unconditionally.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Engine::Log::Warning("No audio device ({}): the game plays without sound", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // No format changes allowed: SDL converts to the device, and the chunks stay 16-bit stereo.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
        Engine::Log::Warning("No audio device ({}): the game plays without sound", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    Mix_AllocateChannels(kMixerChannels);
    // Voice 0 marks a channel that no voice holds; Stop writes the same value back.
    device->_channelVoice.assign(kMixerChannels, 0);
    Engine::Log::Info("Audio on {} ({} Hz)", SDL_GetCurrentAudioDriver(), kRate);
    return device;
}

AudioDevice::~AudioDevice() {
    // Playback stops before any chunk is freed, so no channel still reads one. The pitched sample
    // buffers go last, with _clips, after this body has run.
    Mix_HaltChannel(-1);
    for (auto& [clip, decoded] : _clips) {
        for (Pitched& p : decoded.pitched) Mix_FreeChunk(p.chunk);
        if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Clips are keyed by address, so a clip must stay where it is while the device uses it. A failed
// decode leaves its entry with a null chunk, so the file is neither tried nor warned about again.
AudioDevice::Decoded& AudioDevice::Decode(const Engine::AudioClip& clip) {
    auto [it, added] = _clips.try_emplace(&clip);
    if (added) {
        it->second.chunk = Mix_LoadWAV(clip.file().string().c_str());
        if (!it->second.chunk) Engine::Log::Warning("Cannot decode {}: {}", clip.name(), Mix_GetError());
    }
    return it->second;
}

void AudioDevice::Prepare(const Engine::AudioClip& clip) {
    Decode(clip);
}

Mix_Chunk* AudioDevice::ChunkAt(const Engine::AudioClip& clip, float pitch) {
    Decoded& decoded = Decode(clip);
    if (!decoded.chunk) return nullptr;
    // Pitch is rounded to a hundredth: 1.337 becomes step 134, while 1.004 becomes step 100 and
    // plays the decoded chunk itself. Steps of 0 or less also take that chunk, as Resample divides
    // by the pitch.
    const int step = static_cast<int>(std::lround(pitch * kPitchSteps));
    if (step == static_cast<int>(kPitchSteps) || step <= 0) return decoded.chunk;
    for (const Pitched& p : decoded.pitched)
        if (p.step == step) return p.chunk;
    // The copy is made at the rounded pitch, not the requested one, so it suits every later voice
    // that rounds to the same step.
    Pitched made{step, Resample(*decoded.chunk, static_cast<float>(step) / kPitchSteps), nullptr};
    // The chunk points into the samples vector without copying it. Moving the entry into the list,
    // or growing the list, hands over the same heap buffer, so the pointer stays valid; copying
    // the entry instead would break it.
    made.chunk = Mix_QuickLoad_RAW(made.samples.data(), static_cast<Uint32>(made.samples.size()));
    if (!made.chunk) return decoded.chunk;
    decoded.pitched.push_back(std::move(made));
    return decoded.pitched.back().chunk;
}

int AudioDevice::FreeChannel() const {
    // The mixer is asked rather than _channelVoice, because a sound that ends by itself leaves its
    // voice number there.
    for (int channel = 0; channel < kMixerChannels; ++channel)
        if (!Mix_Playing(channel)) return channel;
    return -1;
}

void AudioDevice::Start(Engine::VoiceId voice, const Engine::AudioClip& clip,
                        const Engine::VoiceStart& start) {
    Mix_Chunk* chunk = ChunkAt(clip, start.pitch);
    const int channel = chunk ? FreeChannel() : -1;
    if (channel < 0) return;  // every channel busy: this voice stays silent
    // The level is set before the channel starts, so no buffer is mixed at the previous voice's level.
    Mix_Volume(channel, MixVolume(start.gain));
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) return;
    // The previous voice's entry in _voiceChannel is left alone. If voice 7 ended on channel 3 and
    // voice 9 now takes it, 7 still maps to 3, but _channelVoice[3] is 9, which is how SetGain and
    // Stop tell that 7 has lost the channel.
    _channelVoice[static_cast<size_t>(channel)] = voice;
    _voiceChannel[voice] = channel;
}

void AudioDevice::SetGain(Engine::VoiceId voice, float gain) {
    auto it = _voiceChannel.find(voice);
    if (it != _voiceChannel.end() && _channelVoice[static_cast<size_t>(it->second)] == voice)
        Mix_Volume(it->second, MixVolume(gain));
}

void AudioDevice::Stop(Engine::VoiceId voice) {
    auto it = _voiceChannel.find(voice);
    if (it == _voiceChannel.end()) return;
    // A channel that has since been given to another voice keeps playing that one.
    if (_channelVoice[static_cast<size_t>(it->second)] == voice) {
        Mix_HaltChannel(it->second);
        _channelVoice[static_cast<size_t>(it->second)] = 0;
    }
    // The entry goes even when the channel belongs to another voice by now; a voice that ended by
    // itself stays listed until this call.
    _voiceChannel.erase(it);
}

}  // namespace App::Desktop
