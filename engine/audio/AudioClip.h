// A sound as an asset: an Ogg Vorbis or WAV file beside the authored data, named by its path with the
// extension ("Audio/Chop.ogg").
// Loading reads only the header (rate, channels, length); the audio output decodes the samples once, on
// first use or when asked to prepare, and every source playing the clip shares them.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/data/Asset.h"

namespace Engine {

class AudioClip final : public Asset {
public:
    // Reads the header of an Ogg Vorbis or WAV file; raises Engine::Exception naming the file otherwise.
    static std::unique_ptr<AudioClip> FromFile(const std::filesystem::path& file);
    // A clip with no file, for tests of the audio system.
    static std::unique_ptr<AudioClip> Silent(double lengthSeconds, int frequency = 44100, int channels = 1);

    const std::filesystem::path& file() const { return _file; }
    double length() const { return _length; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    long long samples() const { return _samples; }

private:
    std::filesystem::path _file;
    double _length = 0;
    int _frequency = 0;
    int _channels = 0;
    long long _samples = 0;
};

}  // namespace Engine
