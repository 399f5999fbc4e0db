// The shipped start-up headless, heard through a capture sink: the splash plays its sound over the menu
// music, the first level brings in the race music, the main camera carries the listener, and the pause
// menu's switches turn the channels off and on and keep that in the preferences store.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/levels/testing/LevelsTestSupport.h"
#include "game/audio/SoundSettings.h"
#include "game/support/ShippedGameOptions.h"
#include "game/ui/PauseMenu.h"

namespace {

class ShippedSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before start-up, so the interface is laid out for this size from its first frame and
        // the tap positions taken from it fit the screen.
        Engine::Screen::SetResolution(540, 960);
        auto sink = std::make_unique<Engine::AudioCapture>();
        // The plain pointer has to be taken before the move, which leaves sink empty. The audio
        // system owns the capture from then on, so this pointer is good only while that system
        // keeps it.
        capture = sink.get();
        // Installed before Startup, so that sounds started in the very first frames, such as the
        // splash, are recorded too.
        runtime.Get<Engine::AudioSystem>().SetOutput(std::move(sink));
        runtime.Startup();
    }
    void TearDown() override {
        runtime.Shutdown();
        for (const auto& text : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << text;
    }

    // The scripts here begin at frame 1; the frames left over let the game react before the test
    // looks at the result.
    void Play(const Engine::InputScript& script) {
        Engine::Input::Play(script);
        runtime.RunFrames(4);
    }
    // Taps the middle of the button as a finger would, so the press travels through input and the
    // interface instead of calling the button's action. A failed ASSERT leaves this helper only;
    // the test that called it goes on.
    void TapPause(const std::string& button) {
        Engine::Transform* found = Quillfen::Game::UI::PauseMenu::Instance()->transform().Find(button);
        ASSERT_NE(found, nullptr) << button;
        Engine::InputScript script;
        script.At(1).Tap(0, found->GetComponent<Engine::RectTransform>()->GetScreenRect().center());
        Play(script);
    }
    // The text sits on a child of the button: "Music" is read from "Music/Label". Nothing is
    // checked for null, so the button and its label must exist.
    std::string PauseLabel(const std::string& button) {
        return Quillfen::Game::UI::PauseMenu::Instance()
            ->transform()
            .Find(button + "/Label")
            ->GetComponent<Engine::Text>()
            ->text;
    }

    // The order matters: the runtime's initializer reads data.path(), and members are destroyed in
    // reverse, so the directory and log go after the runtime.
    LevelsTesting::DataDirectory data;
    Engine::LogCapture log;
    Engine::Runtime runtime{QuillfenTests::ShippedGameOptions(data.path(), 3)};
    Engine::AudioCapture* capture = nullptr;
};

TEST_F(ShippedSoundTest, TheSplashSoundsOverMenuMusicAndTheFirstLevelCrossFadesToTheRaceMusic) {
    runtime.RunFrames(2);
    ASSERT_EQ(capture->Started("Splash.ogg").size(), 1u);
    ASSERT_EQ(capture->Started("MenuMusic.ogg").size(), 1u);
    EXPECT_EQ(capture->Last("MenuMusic.ogg")->start.channel, Engine::AudioChannel::Music);

    // Last gives null until the clip has started, so this waits for the first level to bring its
    // music in.
    ASSERT_TRUE(runtime.RunUntil([&] { return capture->Last("RaceMusic.ogg") != nullptr; }, 30));
    auto& audio = runtime.Get<Engine::AudioSystem>();
    EXPECT_EQ(audio.music()->name(), "RaceMusic.ogg");
    // Time for the cross-fade to end; until then both pieces may be playing.
    runtime.RunFor(2);
    EXPECT_TRUE(capture->Last("MenuMusic.ogg")->stopped) << "faded out";
    EXPECT_FALSE(capture->Last("RaceMusic.ogg")->stopped);

    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(audio.listener(), camera->GetComponent<Engine::AudioListener>());
}

TEST_F(ShippedSoundTest, ThePauseMenusSwitchesTurnEffectsAndMusicOffAndOnAndStoreIt) {
    using Quillfen::Game::Audio::SoundSettings;
    // Waits for the race music, because its gain is what the mute check below reads.
    ASSERT_TRUE(runtime.RunUntil([&] { return capture->Last("RaceMusic.ogg") != nullptr; }, 30));
    auto& audio = runtime.Get<Engine::AudioSystem>();
    Engine::InputScript escape;
    escape.At(1).Press(Engine::KeyCode::Escape);
    Play(escape);
    ASSERT_NE(Quillfen::Game::UI::PauseMenu::Instance(), nullptr);
    ASSERT_TRUE(Quillfen::Game::UI::PauseMenu::Instance()->gameObject().activeInHierarchy());

    TapPause("Music");
    EXPECT_TRUE(audio.Muted(Engine::AudioChannel::Music));
    EXPECT_FALSE(audio.Muted(Engine::AudioChannel::Effects));
    EXPECT_FLOAT_EQ(capture->Last("RaceMusic.ogg")->gain, 0);
    EXPECT_EQ(PauseLabel("Music"), "Music: Off");
    // The fallback of -1 is neither on nor off, so a key that was not stored fails the check
    // instead of passing as 0.
    EXPECT_EQ(Engine::Prefs::GetInt(SoundSettings::MusicOnKey, -1), 0);

    TapPause("Sound");
    EXPECT_TRUE(audio.Muted(Engine::AudioChannel::Effects));
    EXPECT_EQ(Engine::Prefs::GetInt(SoundSettings::SoundOnKey, -1), 0);
    // Sound comes back before music, so the four taps find effects on, on, off and on, which is
    // the pattern the clicks are checked against below.
    TapPause("Sound");
    TapPause("Music");
    EXPECT_FALSE(audio.Muted(Engine::AudioChannel::Effects));
    EXPECT_FALSE(audio.Muted(Engine::AudioChannel::Music));
    EXPECT_EQ(PauseLabel("Sound"), "Sound: On");

    // Each tap clicked; the click after sound was turned off started silent.
    const auto clicks = capture->Started("ButtonPress.ogg");
    // One click for each of the four taps, in the order they started; the Escape press adds none.
    // start.gain is the gain a click began with, so later switching does not alter it.
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_GT(clicks[0]->start.gain, 0) << "Music";
    EXPECT_GT(clicks[1]->start.gain, 0) << "Sound, heard: the click comes before the button's action";
    EXPECT_FLOAT_EQ(clicks[2]->start.gain, 0) << "Sound again, while effects are off";
    EXPECT_GT(clicks[3]->start.gain, 0) << "Music";
}

}  // namespace
