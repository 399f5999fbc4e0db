// The game's sound on the desktop: with no usable audio device the game writes one warning and plays on
// silently; on SDL's disk driver (which writes the mixed output to a file) the game in a window is heard.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/DataDirectory.h"
#include "app/desktop/AudioDevice.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/Window.h"
#include "engine/services/Log.h"

namespace {

namespace fs = std::filesystem;

// SDL reads its audio driver from the environment when the audio part starts.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : _name(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() { unsetenv(_name); }

private:
    const char* _name;
};

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!App::Desktop::Window::DisplayAvailable())
            GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
        dataDir = fs::temp_directory_path() / ("quillfen-audio-device-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        options.dataDirectory = dataDir;
        options.assetRoot = App::AssetRoot();
        options.window.width = 270;
        options.window.height = 480;
        options.window.hidden = true;
        options.audio = true;
        options.afterDraw = [this](App::Desktop::DesktopFrame&) { ++frames; };
    }
    void TearDown() override {
        if (!dataDir.empty()) fs::remove_all(dataDir);
    }

    Engine::LogCapture log;
    fs::path dataDir;
    App::Desktop::DesktopRunOptions options;
    int frames = 0;
};

TEST_F(AudioDeviceTest, WithoutAUsableDeviceTheGameWritesOneWarningAndPlaysOnSilently) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "quillfen-no-such-driver");
    EXPECT_EQ(App::Desktop::AudioDevice::Open(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "No audio device"), 1u);
    log.Clear();

    options.frameLength = 0.02;
    options.seconds = 2;
    EXPECT_EQ(App::Desktop::RunDesktop(options), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "No audio device"), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "the game plays without sound"), 1u);
    EXPECT_GE(frames, 99) << "two seconds of 20 ms frames";
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(AudioDeviceTest, OnTheDiskDriverTheSplashSoundAndMenuMusicAreHeard) {
    const fs::path output = dataDir / "mixed.raw";
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment file("SDL_DISKAUDIOFILE", output.string());
    // The measured clock: the disk driver writes in real time, so the game must run in it too.
    options.seconds = 2.5;
    EXPECT_EQ(App::Desktop::RunDesktop(options), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "audio"), 0u);

    // 16-bit stereo at 44.1 kHz, as the device was opened.
    std::ifstream raw(output, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<size_t>(raw.tellg());
    ASSERT_GE(bytes, 44100u * 4) << "at least a second was written";
    std::vector<std::int16_t> pcm(bytes / 2);
    raw.seekg(0);
    raw.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    double sum = 0;
    int peak = 0;
    for (std::int16_t s : pcm) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = std::sqrt(sum / static_cast<double>(pcm.size())) / 32768.0;
    RecordProperty("rms", std::to_string(rms));
    RecordProperty("peak", std::to_string(peak / 32768.0));
    EXPECT_GT(rms, 0.01) << "the mix is not silence";
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 32767) << "and does not clip";
}

}  // namespace
