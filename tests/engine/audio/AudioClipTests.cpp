// Sound files as assets: WAV and Ogg Vorbis headers, one shared clip per path, and files that are neither.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Exception.h"
#include "engine/data/AssetDatabase.h"
#include "support/HeadlessRuntime.h"

namespace {

namespace fs = std::filesystem;

// Writes small sound files into a temporary asset folder and loads them through the database to
// check header reading, sharing and errors. The byte helpers write numbers low byte first, as WAV
// requires, and WriteWav builds a complete file from them. The fixture creates its folder before
// building the runtime that reads from it. The Ogg file is not written here and comes from the
// project's own assets, the second root.
void Put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xFF));
}
void Put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

// A 16-bit WAV of silence, with a "LIST" chunk between "fmt " and "data" as many tools write.
void WriteWav(const fs::path& file, int rate, int channels, int frames) {
    std::ofstream out(file, std::ios::binary);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    out.write("RIFF", 4);
    // Counts everything after this field: 4 for WAVE, 24 for the fmt chunk, 12 for LIST, 8 for the
    // data header, then the samples. The 11025 stereo frames below give 48 + 44100 = 44148.
    Put32(out, 4 + 24 + 12 + 8 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    // Format 1 is uncompressed PCM.
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz in stereo gives 88200 and 4.
    Put32(out, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("LIST", 4);
    // A reader has to skip this chunk by its size to reach the samples.
    Put32(out, 4);
    out.write("INFO", 4);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::uint32_t i = 0; i < dataBytes; ++i) out.put(0);
}

class AudioClipTest : public ::testing::Test {
protected:
    static Engine::RuntimeOptions Options(const fs::path& root) {
        Engine::RuntimeOptions options = Testing::BareOptions();
        options.assetRoots = {root, QUILLFEN_SOURCE_ASSETS};
        return options;
    }
    void SetUp() override { runtime.Startup(); }

    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("quillfen-audioclip-" + std::to_string(::getpid()));
    // A member only so that the folder is made at this point: members are initialised in
    // declaration order, after root and before the runtime.
    bool made = fs::create_directories(root / "Audio");
    Engine::Runtime runtime{Options(root)};

public:
    ~AudioClipTest() override { fs::remove_all(root); }
};

TEST_F(AudioClipTest, AWavFileGivesItsRateChannelsAndLength) {
    WriteWav(root / "Audio/Tick.wav", 22050, 2, 11025);
    auto& clip = Engine::AssetDatabase::Current().Load<Engine::AudioClip>("Audio/Tick.wav");
    EXPECT_EQ(clip.frequency(), 22050);
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.samples(), 11025);
    // 11025 frames at 22050 per second.
    EXPECT_DOUBLE_EQ(clip.length(), 0.5);
    EXPECT_EQ(clip.name(), "Tick.wav");
}

TEST_F(AudioClipTest, AnOggVorbisFileIsLoadedOnceAndShared) {
    auto& database = Engine::AssetDatabase::Current();
    auto& clip = database.Load<Engine::AudioClip>("Audio/Splash.ogg");
    EXPECT_EQ(clip.frequency(), 44100);
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_NEAR(clip.length(), 0.9, 1e-3) << "the length the sound script gives it";
    EXPECT_EQ(&database.Load<Engine::AudioClip>("Audio/Splash.ogg"), &clip);
}

TEST_F(AudioClipTest, AFileThatIsNeitherWavNorOggIsAnErrorNamingIt) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the look-up reads it.
    std::ofstream(root / "Audio/Broken.ogg") << "not a sound";
    try {
        Engine::AssetDatabase::Current().Find("Audio/Broken.ogg");
        FAIL() << "expected an error";
    } catch (const Engine::Exception& e) {
        EXPECT_STREQ(e.what(), "AudioClip: Broken.ogg: not a WAV or Ogg Vorbis file");
    }
    // A missing file gives null, whereas an unreadable one throws.
    EXPECT_EQ(Engine::AssetDatabase::Current().Find("Audio/Missing.ogg"), nullptr);
}

}  // namespace
