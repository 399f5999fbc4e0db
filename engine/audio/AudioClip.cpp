// Header reading of WAV (RIFF) and Ogg Vorbis files: enough to know a clip's length without decoding it.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/TypeRegistry.h"

namespace Engine {

// Works out a sound's rate, channels and length from the bytes of its file and fills an AudioClip
// with them. FromFile loads the bytes, tries the WAV reader and then the Ogg Vorbis one, and
// throws when both decline. Both readers fill the same Format. The two registered extensions share
// LoadClip, so the content, not the extension, decides which reader applies.
ENGINE_REGISTER_ASSET(AudioClip, Asset);

namespace {

std::vector<unsigned char> ReadAll(const std::filesystem::path& file) {
    // Opening at the end makes tellg report the file's size; the seek back to 0 must then come
    // before the read.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw Exception("AudioClip: " + file.filename().string() + ": cannot be read");
    std::vector<unsigned char> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Built byte by byte, so the result depends on neither the host's byte order nor alignment: 44 AC
// 00 00 in hex gives 44100.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct Format {
    int frequency = 0;
    int channels = 0;
    long long samples = 0;
};

// RIFF/WAVE: the "fmt " chunk gives channels, rate and frame size, the "data" chunk the sample bytes.
bool ReadWav(const std::vector<unsigned char>& b, Format& f) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int blockAlign = 0;
    // The bound keeps a chunk's four-byte id and four-byte size inside the buffer.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Le32(&b[at + 4]);
        const size_t body = at + 8;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && body + 16 <= b.size()) {
            f.channels = Le16(&b[body + 2]);
            f.frequency = static_cast<int>(Le32(&b[body + 4]));
            blockAlign = Le16(&b[body + 12]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // The frame size comes from the "fmt " chunk, so a "data" chunk met before it cannot
            // be measured.
            if (blockAlign <= 0) return false;
            // A size reaching past the end of the file is cut to the bytes present. Dividing by
            // the frame size counts samples per channel: 1000 bytes in frames of 4 make 250.
            const size_t bytes = std::min<size_t>(size, b.size() - body);
            f.samples = static_cast<long long>(bytes / static_cast<size_t>(blockAlign));
            return f.channels > 0 && f.frequency > 0;
        }
        // Chunks are padded to an even length, and the size leaves the padding out: a body of 5
        // bytes moves on by 6.
        at = body + size + (size & 1);
    }
    return false;
}

// Ogg Vorbis: the first packet (identification header) holds channels and rate; the granule position of
// the last page is the stream's length in samples.
bool ReadOggVorbis(const std::vector<unsigned char>& b, Format& f) {
    if (b.size() < 28 || std::memcmp(b.data(), "OggS", 4) != 0) return false;
    // Byte 26 holds the number of entries in the segment table, which starts at byte 27; the first
    // packet follows the table.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0)
        return false;
    f.channels = b[packet + 11];
    f.frequency = static_cast<int>(Le32(&b[packet + 12]));
    // Searching backwards makes the first match the last page. A match too near the end to hold
    // its granule position, bytes 6 to 13 of the page, is passed over.
    for (size_t at = b.size() - 4; at-- > 0;) {
        if (std::memcmp(&b[at], "OggS", 4) != 0 || at + 14 > b.size()) continue;
        const uint64_t granule = uint64_t(Le32(&b[at + 6])) | uint64_t(Le32(&b[at + 10])) << 32;
        f.samples = static_cast<long long>(granule);
        break;
    }
    return f.channels > 0 && f.frequency > 0 && f.samples > 0;
}

std::unique_ptr<AudioClip> LoadClip(const std::filesystem::path& file, const std::string& /*name*/) {
    return AudioClip::FromFile(file);
}

}  // namespace

ENGINE_REGISTER_FILE_ASSET(".ogg", LoadClip)
ENGINE_REGISTER_FILE_ASSET(".wav", LoadClip)

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file) {
    const std::vector<unsigned char> bytes = ReadAll(file);
    Format format;
    if (!ReadWav(bytes, format) && !ReadOggVorbis(bytes, format))
        throw Exception("AudioClip: " + file.filename().string() + ": not a WAV or Ogg Vorbis file");
    auto clip = std::make_unique<AudioClip>();
    clip->_file = file;
    clip->_frequency = format.frequency;
    clip->_channels = format.channels;
    clip->_samples = format.samples;
    // Both readers accept a file only with a rate above zero, so this cannot divide by zero; 88200
    // samples at 44100 give 2 seconds.
    clip->_length = static_cast<double>(format.samples) / format.frequency;
    clip->SetName(file.stem().string());
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Silent(double lengthSeconds, int frequency, int channels) {
    auto clip = std::make_unique<AudioClip>();
    clip->_frequency = frequency;
    clip->_channels = channels;
    // The sample count drops any fraction, while the length stays exactly as given.
    clip->_samples = static_cast<long long>(lengthSeconds * frequency);
    clip->_length = lengthSeconds;
    return clip;
}

}  // namespace Engine
