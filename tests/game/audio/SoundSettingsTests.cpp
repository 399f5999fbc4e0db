// The sound settings: stored in the preferences store, applied at once when written, and applied again
// by the game's sounds when the next run starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/data/AssetDatabase.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Prefs.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundSettings.h"

namespace {

namespace fs = std::filesystem;
using Engine::AudioChannel;
using Quillfen::Game::Audio::GameSounds;
using Quillfen::Game::Audio::SoundSettings;

// One run of the game's sounds over the shipped assets, with its preferences in `dataDir`.
struct SoundRun {
    // The runtime must be up before the asset database can be asked for the module, and the module
    // must be in the registry before Bootstrap. `runtime` is declared ahead of `registry`, so it
    // is built first and destroyed last.
    explicit SoundRun(const fs::path& dataDir) : runtime(Options(dataDir)) {
        runtime.Startup();
        registry.modules.push_back(
            &Engine::AssetDatabase::Current().Load<Quillfen::Vessant::Common::ModuleManagement::Module>(
                "Configuration/EventBusConfigModule"));
        registry.Bootstrap();
    }
    ~SoundRun() { runtime.Shutdown(); }
    // Static because it runs in the initialiser list, before any member exists.
    static Engine::RuntimeOptions Options(const fs::path& dataDir) {
        Engine::RuntimeOptions options;
        options.dataDirectory = dataDir;
        options.assetRoots = {QUILLFEN_SOURCE_ASSETS};
        // With the hooks off, a test decides itself when the game's sounds load, and can look at
        // the audio system before and after that.
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        return options;
    }
    Engine::AudioSystem& audio() { return Engine::AudioSystem::Current(); }

    Engine::Runtime runtime;
    Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry registry;
};

class SoundSettingsTest : public ::testing::Test {
protected:
    // Runs after the test body, when its local runs have already shut down and no longer use the
    // directory.
    void TearDown() override { fs::remove_all(dataDir); }
    // The process id keeps test processes running side by side out of each other's preferences.
    fs::path dataDir = fs::temp_directory_path() / ("quillfen-sound-settings-" + std::to_string(::getpid()));
};

TEST_F(SoundSettingsTest, AFreshInstallHasSoundAndMusicOnAtTheirDefaultVolumes) {
    SoundRun run(dataDir);
    GameSounds::OnRuntimeMethodLoad();
    EXPECT_FALSE(run.audio().Muted(AudioChannel::Effects));
    EXPECT_FALSE(run.audio().Muted(AudioChannel::Music));
    EXPECT_FLOAT_EQ(run.audio().Volume(AudioChannel::Effects), 1);
    EXPECT_FLOAT_EQ(run.audio().Volume(AudioChannel::Music), 0.7f);
    // The default counts as on without being written to the store, so a fresh install leaves the
    // entry empty.
    EXPECT_FALSE(SoundSettings::Instance().MusicOnEntry.HasValue());
    EXPECT_EQ(&Quillfen::Game::Core::AudioSettings::Current(), &SoundSettings::Instance())
        << "the settings the pause menu switches";
}

TEST_F(SoundSettingsTest, SettingsWrittenInOneRunAreAppliedAtOnceAndAgainWhenTheNextRunStarts) {
    {
        // The inner block shuts this run down before the next one starts on the same directory, so
        // only stored values can carry over.
        SoundRun run(dataDir);
        GameSounds::OnRuntimeMethodLoad();
        SoundSettings::Instance().SetMusicOn(false);
        SoundSettings::Instance().SoundVolume.SetValue(0.4f);
        EXPECT_TRUE(run.audio().Muted(AudioChannel::Music)) << "applied when written";
        EXPECT_FLOAT_EQ(run.audio().Volume(AudioChannel::Effects), 0.4f);
    }
    SoundRun next(dataDir);
    EXPECT_FALSE(next.audio().Muted(AudioChannel::Music)) << "a new runtime starts at the engine defaults";
    // The fallback of -1 tells a missing key from a stored "off", which is 0.
    EXPECT_EQ(Engine::Prefs::GetInt(SoundSettings::MusicOnKey, -1), 0);
    GameSounds::OnRuntimeMethodLoad();
    EXPECT_TRUE(next.audio().Muted(AudioChannel::Music));
    EXPECT_FALSE(next.audio().Muted(AudioChannel::Effects));
    EXPECT_FLOAT_EQ(next.audio().Volume(AudioChannel::Effects), 0.4f);
    // The music volume was never written, so it keeps its default of 0.7 even though the channel
    // is muted: switching music off leaves its volume alone.
    EXPECT_FLOAT_EQ(next.audio().Volume(AudioChannel::Music), 0.7f);
}

}  // namespace
