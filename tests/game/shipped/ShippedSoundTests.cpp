// The shipped start-up headless, heard through a capture sink: the splash plays its sound over the menu
// music, the first level brings in the race music, and the main camera carries the listener.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/levels/testing/LevelsTestSupport.h"

namespace {

class ShippedSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_unique<Engine::AudioCapture>();
        capture = sink.get();
        runtime.Get<Engine::AudioSystem>().SetOutput(std::move(sink));
        runtime.Startup();
    }
    void TearDown() override {
        runtime.Shutdown();
        for (const auto& text : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << text;
    }

    LevelsTesting::DataDirectory data;
    Engine::LogCapture log;
    Engine::Runtime runtime{Engine::RuntimeOptions{.dataDirectory = data.path(),
                                                   .assetRoots = {QUILLFEN_SOURCE_ASSETS},
                                                   .headlessFrameLength = 0.02,
                                                   .randomSeed = 3}};
    Engine::AudioCapture* capture = nullptr;
};

TEST_F(ShippedSoundTest, TheSplashSoundsOverMenuMusicAndTheFirstLevelCrossFadesToTheRaceMusic) {
    runtime.RunFrames(2);
    ASSERT_EQ(capture->Started("Splash").size(), 1u);
    ASSERT_EQ(capture->Started("MenuMusic").size(), 1u);
    EXPECT_EQ(capture->Last("MenuMusic")->start.channel, Engine::AudioChannel::Music);

    ASSERT_TRUE(runtime.RunUntil([&] { return capture->Last("RaceMusic") != nullptr; }, 30));
    auto& audio = runtime.Get<Engine::AudioSystem>();
    EXPECT_EQ(audio.music()->name(), "RaceMusic");
    runtime.RunFor(2);
    EXPECT_TRUE(capture->Last("MenuMusic")->stopped) << "faded out";
    EXPECT_FALSE(capture->Last("RaceMusic")->stopped);

    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(audio.listener(), camera->GetComponent<Engine::AudioListener>());
}

}  // namespace
