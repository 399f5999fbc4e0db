// The scene loader's steps: additive loads that unload the previous level scene completely before the next
// is requested, single-mode loads that never unload, an invalid load mode and a scene unloaded by others.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scenes/SceneManager.h"
#include "framework/levels/loaders/SceneLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"

namespace {

using Engine::LogLevel;
using Engine::SceneManager;
using LevelsTesting::DataDirectory;
using LevelsTesting::EventJournal;
using LevelsTesting::LevelsRuntime;
using Quillfen::Vessant::Common::LevelManagement::Loaders::SceneLevelLoader;

// Differs from the line about a previousLevelIndex of -1, so a test can tell which of the two
// reasons made the loader skip the unload.
constexpr const char* SkipNoUnload =
    "SceneLevelLoader (base): Skipping unload because the loader specified it doesn't need an unload call.";

// The load mode comes from the loader asset, so each test picks that asset through Start instead
// of sharing one SetUp.
class SceneLevelLoaderTest : public ::testing::Test {
protected:
    void Start(std::string_view loaderPath) {
        run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", loaderPath, "Databases/SceneLevels",
                       "Modules/Progression"});
        journal = std::make_unique<EventJournal>();
        // The game scene the levels are played in.
        SceneManager::LoadScene("Scenes/Game", Engine::LoadSceneMode::Single);
        // The requested scene is looked up after a frame has run, because the load is not finished
        // when LoadScene returns.
        run.runtime.RunFrame();
        // The handle is kept so that tests can later see whether this very scene is still open,
        // still active or gone.
        game = SceneManager::GetSceneByPath("Scenes/Game");
        ASSERT_TRUE(game.isLoaded());
    }
    void TearDown() override { journal.reset(); }
    SceneLevelLoader& loader() { return *SceneLevelLoader::Instance(); }
    // Requests a load, waits for it and for the scene request it made; returns the scene loader's lines.
    std::vector<std::string> Load(const std::function<void()>& request) {
        // Start-up and earlier loads have written lines too. Clearing here limits the result, and
        // later queries of the log, to the latest request.
        run.log.Clear();
        request();
        EXPECT_TRUE(run.runtime.RunUntil([&] { return !loader().IsLoading(); }, 1.0));
        // The loader stops reporting a load before the scene it requested is in place, so one more
        // frame is needed before the open scenes are inspected.
        run.runtime.RunFrame();
        return run.LinesStartingWith("SceneLevelLoader");
    }
    // The paths come in the scene manager's own order, so comparisons with this list check the
    // order of the scenes as well as their presence.
    std::vector<std::string> LoadedPaths() {
        std::vector<std::string> paths;
        for (int i = 0; i < SceneManager::sceneCount(); ++i)
            paths.push_back(SceneManager::GetSceneAt(i).path());
        return paths;
    }

    DataDirectory data;
    LevelsRuntime run{data};
    std::unique_ptr<EventJournal> journal;
    Engine::Scene game;
};

TEST_F(SceneLevelLoaderTest, AdditiveLoadsAddTheLevelBesideTheOpenScenesAndLeaveTheActiveSceneAlone) {
    Start("Modules/SceneLoaderAdditive");
    EXPECT_EQ(loader().LevelSceneLoadMode(), Engine::LoadSceneMode::Additive);
    const auto lines = Load([&] { loader().LoadFirstLevel(); });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SceneLevelLoader (base): Skipping unload because previousLevelIndex "
                         "is -1.",
                         "SceneLevelLoader: Loading Scenes/LevelA", "SceneLevelLoader: Cleaning up"}));
    EXPECT_EQ(LoadedPaths(), (std::vector<std::string>{"Scenes/Game", "Scenes/LevelA"}));
    // The loader's handle must refer to the scene that is really open, not just carry the right
    // path.
    EXPECT_EQ(loader().CurrentLevelRuntime(), SceneManager::GetSceneByPath("Scenes/LevelA"));
    EXPECT_TRUE(loader().CurrentLevelRuntime().isLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene(), game);
}

TEST_F(SceneLevelLoaderTest, AdditiveLoadUnloadsThePreviousLevelSceneCompletelyBeforeRequestingTheNext) {
    Start("Modules/SceneLoaderAdditive");
    Load([&] { loader().LoadFirstLevel(); });
    const Engine::Scene first = loader().CurrentLevelRuntime();

    // Where in the log the previous scene's tear-down happened, and what was loaded when the load ended.
    size_t unloadedAtLine = 0;
    // A separate flag is needed because 0 passes the position check further down. Without it, an
    // unload that never happened would look like an early one.
    bool unloaded = false;
    // Stores the number of lines written so far, which is also the index the next line will get.
    // Other scenes are ignored.
    auto onUnloaded = [&](Engine::Scene scene) {
        if (scene == first) {
            unloaded = true;
            unloadedAtLine = run.log.Lines().size();
        }
    };
    SceneManager::Current().sceneUnloaded().Add(Engine::Delegate<void(Engine::Scene)>(this, onUnloaded));
    bool firstGoneAtCompletion = false;
    // Sampled inside the completion event, since a check after the wait could not tell whether the
    // scene had gone before or after the load was announced.
    journal->onCompleted = [&](const auto&) { firstGoneAtCompletion = !first.IsValid(); };

    run.log.Clear();
    loader().LoadNextLevel();
    ASSERT_TRUE(run.runtime.RunUntil([&] { return !loader().IsLoading(); }, 1.0));
    run.runtime.RunFrame();
    const auto lines = run.LinesStartingWith("SceneLevelLoader");
    // Index 1 is a tutorial, kept in its place before the first complete play-through.
    EXPECT_EQ(lines, (std::vector<std::string>{"SceneLevelLoader: Unloading Scenes/LevelA",
                                               "SceneLevelLoader: Loading Scenes/LevelB",
                                               "SceneLevelLoader: Cleaning up"}));
    ASSERT_TRUE(unloaded);
    const auto all = run.log.Lines();
    const auto loading = std::find_if(all.begin(), all.end(), [](const Engine::LogLine& l) {
        return l.text == "SceneLevelLoader: Loading Scenes/LevelB";
    });
    ASSERT_NE(loading, all.end());
    EXPECT_LE(unloadedAtLine, static_cast<size_t>(loading - all.begin()));
    EXPECT_TRUE(firstGoneAtCompletion);
    EXPECT_EQ(LoadedPaths(), (std::vector<std::string>{"Scenes/Game", "Scenes/LevelB"}));
    EXPECT_EQ(SceneManager::GetActiveScene(), game);
}

TEST_F(SceneLevelLoaderTest, AdditiveReloadBuildsTheSceneAgain) {
    Start("Modules/SceneLoaderAdditive");
    Load([&] { loader().LoadLevelWithIndex(2); });
    const Engine::Scene first = loader().CurrentLevelRuntime();
    const auto lines = Load([&] { loader().ReloadCurrentLevel(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"SceneLevelLoader: Unloading Scenes/LevelC",
                                               "SceneLevelLoader: Loading Scenes/LevelC",
                                               "SceneLevelLoader: Cleaning up"}));
    // The same path is open again, yet the old handle is invalid: it stood for the scene instance
    // that was unloaded, not for its path.
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(loader().CurrentLevelRuntime().isLoaded());
    EXPECT_EQ(LoadedPaths(), (std::vector<std::string>{"Scenes/Game", "Scenes/LevelC"}));
}

TEST_F(SceneLevelLoaderTest, SingleModeNeverUnloadsAndEveryLoadWritesTheSkipLine) {
    Start("Modules/SceneLoaderSingle");
    // The requests run in this order against one loader: LevelA, then LevelB, then LevelB again,
    // which is why LevelB is the scene left open at the end.
    for (auto request : std::vector<std::function<void()>>{[&] { loader().LoadFirstLevel(); },
                                                           [&] { loader().LoadNextLevel(); },
                                                           [&] { loader().ReloadCurrentLevel(); }}) {
        const auto lines = Load(request);
        // Fatal on purpose, because the lines are indexed right below.
        ASSERT_EQ(lines.size(), 3u);
        // Even the first load gives this reason and not the -1 index, so the loader's own setting
        // is considered before the previous level is.
        EXPECT_EQ(lines[0], SkipNoUnload);
        EXPECT_TRUE(lines[1].starts_with("SceneLevelLoader: Loading Scenes/Level")) << lines[1];
        EXPECT_EQ(lines[2], "SceneLevelLoader: Cleaning up");
    }
    // Load has cleared the log of the earlier requests, so this looks at the reload. The checks
    // inside the loop cover the other two.
    EXPECT_EQ(run.log.Count(LogLevel::Info, "SceneLevelLoader: Unloading"), 0u);
    // The single-mode load replaced the game scene; the routine host survived it.
    EXPECT_FALSE(game.IsValid());
    EXPECT_EQ(LoadedPaths(), std::vector<std::string>{"Scenes/LevelB"});
    EXPECT_EQ(journal->completed.size(), 3u);
}

TEST_F(SceneLevelLoaderTest, InvalidLoadModeFailsTheLoadInsideTheRoutine) {
    Start("Modules/SceneLoaderBadMode");
    Load([&] { loader().LoadFirstLevel(); });
    // The exception does not reach the caller. It ends up as one error line, the loader becomes
    // free again, no completion is sent and the game scene stays open.
    EXPECT_EQ(run.log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "SceneLevelLoader (base): Loading level 0 failed: Specified argument was out of "
                  "the range of valid values. (Parameter 'LevelSceneLoadMode', actual value 7)"});
    EXPECT_FALSE(loader().IsLoading());
    EXPECT_TRUE(journal->completed.empty());
    EXPECT_EQ(LoadedPaths(), std::vector<std::string>{"Scenes/Game"});
}

TEST_F(SceneLevelLoaderTest, LevelSceneUnloadedByOtherCodeIsReportedAndTheNextLevelStillLoads) {
    Start("Modules/SceneLoaderAdditive");
    Load([&] { loader().LoadFirstLevel(); });
    SceneManager::UnloadSceneAsync(loader().CurrentLevelRuntime());
    // The unload takes effect during this frame, so the loader meets an invalid handle while its
    // previous index is still 0.
    run.runtime.RunFrame();
    const auto lines = Load([&] { loader().LoadNextLevel(); });
    // Access through at() turns an empty result into an exception instead of undefined behaviour.
    EXPECT_EQ(lines.at(0),
              "SceneLevelLoader (base): Skipping unload because previousLevelIndex is 0, but "
              "previousLevelRuntime is invalid!");
    EXPECT_EQ(LoadedPaths(), (std::vector<std::string>{"Scenes/Game", "Scenes/LevelB"}));
}

}  // namespace
