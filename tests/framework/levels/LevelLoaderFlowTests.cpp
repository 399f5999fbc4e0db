// How loads run: the load-in-progress guard, SmartLoad's decisions, the virtual index across restarts,
// requests on an empty database and a step that fails.
#include <gtest/gtest.h>

#include <climits>

#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/prefs/PrefsGateway.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"

namespace {

using Engine::LogLevel;
using LevelsTesting::DataDirectory;
using LevelsTesting::EventJournal;
using LevelsTesting::LevelsRuntime;
using LevelsTesting::LoadValues;
using LevelsTesting::ValuesOf;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::LevelManagement::ProgressionManager;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;
using Progress = Quillfen::Vessant::Common::Core::PrefsGateway::LevelManagement;

constexpr const char* AlreadyLoading =
    "PrefabLevelLoader (base): Already loading a level! Ignoring load request.";

// Fixture whose runtime can be stopped and started again within one test. The data directory
// outlives each runtime, so stored progress carries over from one Start to the next as it would
// across a restart of the game.
class LevelLoaderFlowTest : public ::testing::Test {
protected:
    void Start(std::string_view loaderPath = "Modules/PrefabLoader",
               std::string_view databasePath = "Databases/FiveNormal") {
        // Call Stop before starting a second time: the new runtime is constructed before the
        // assignment destroys the old one, so without it two runtimes would exist at once.
        run = std::make_unique<LevelsRuntime>(data);
        run->Bootstrap(
            {"Modules/EventBusConfig", "Modules/Locator", loaderPath, databasePath, "Modules/Progression"});
        // Created after the bootstrap, so the journal holds only events sent from here on.
        journal = std::make_unique<EventJournal>();
    }
    void Stop() {
        // Taken down in the reverse order of Start, so the journal goes while the runtime it was
        // created under still exists.
        journal.reset();
        run.reset();
    }
    // Resetting an empty pointer does nothing, so this is harmless after a test that has already
    // called Stop.
    void TearDown() override { Stop(); }
    // Asked for on each call and not kept in a member, because after a restart the reference has
    // to come from the new run.
    PrefabLevelLoader& loader() { return *PrefabLevelLoader::Instance(); }
    ProgressionManager& progression() { return *ProgressionManager::Instance(); }
    void Finish() {
        // The guard also drops when a load fails, so passing here does not prove success; tests
        // look at the journal or the current index for that. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(run->runtime.RunUntil([&] { return !loader().IsLoading(); }, 1.0));
    }

    DataDirectory data;
    std::unique_ptr<LevelsRuntime> run;
    std::unique_ptr<EventJournal> journal;
};

TEST_F(LevelLoaderFlowTest, SecondRequestInTheSameFrameIsRefusedAndTheRunningLoadGoesOn) {
    Start();
    loader().LoadFirstLevel();
    // All three kinds of request meet the same guard while the first load is waiting for a frame,
    // and each adds one error line, hence the count of 3.
    loader().LoadNextLevel();
    loader().LoadLevelWithIndex(3);
    loader().ReloadCurrentLevel();
    EXPECT_EQ(run->log.Count(LogLevel::Error, AlreadyLoading), 3u);
    Finish();
    ASSERT_EQ(journal->completed.size(), 1u);
    // The values are the level index before and after, the reload flag, then the virtual index
    // before and after. Here that is nothing to level 0 and virtual -1 to 0, untouched by the
    // refused requests.
    EXPECT_EQ(ValuesOf(journal->completed[0]), (LoadValues{-1, 0, false, -1, 0}));
    EXPECT_EQ(journal->started.size(), 1u);
    // Once the load is over, requests are accepted again.
    loader().LoadNextLevel();
    Finish();
    EXPECT_EQ(loader().CurrentLevelIndex(), 1);
}

TEST_F(LevelLoaderFlowTest, RequestFromACompletedEventListenerIsRefusedBecauseTheLoadIsStillRunning) {
    Start();
    bool sawLoading = false;
    // The completed event is delivered while the guard is still up, so a listener cannot chain the
    // next load from inside it. The flag is copied out so that it can be checked after the load.
    journal->onCompleted = [&](const auto&) {
        sawLoading = loader().IsLoading();
        loader().LoadNextLevel();
    };
    loader().LoadFirstLevel();
    Finish();
    // Extra frames give a request that was queued instead of dropped the chance to show up as a
    // second started event.
    run->runtime.RunFrames(3);
    EXPECT_TRUE(sawLoading);
    EXPECT_EQ(run->log.Count(LogLevel::Error, AlreadyLoading), 1u);
    EXPECT_EQ(journal->started.size(), 1u);
    EXPECT_FALSE(loader().IsLoading());
    EXPECT_EQ(loader().CurrentLevelIndex(), 0);
}

TEST_F(LevelLoaderFlowTest, LoadFirstLevelTwiceWarnsAndLoadsAgain) {
    Start();
    loader().LoadFirstLevel();
    Finish();
    // Records level 0 as the last success, so the second LoadFirstLevel resumes at level 1 instead
    // of loading level 0 again.
    progression().HandleLevelComplete(true);
    loader().LoadFirstLevel();
    Finish();
    EXPECT_EQ(
        run->log.Texts(LogLevel::Warning),
        std::vector<std::string>{"PrefabLevelLoader (base): LoadFirstLevel is called, but first level has "
                                 "already loaded. Continuing anyway."});
    ASSERT_EQ(journal->completed.size(), 2u);
    // Level 0 to 1 and virtual 0 to 1: despite the warning, this is an ordinary new load.
    EXPECT_EQ(ValuesOf(journal->completed[1]), (LoadValues{0, 1, false, 0, 1}));
}

TEST_F(LevelLoaderFlowTest, LoadsByIndexAloneDoNotMarkTheFirstLevelOfTheSession) {
    Start();
    // The session mark belongs to LoadFirstLevel, so a level can be loaded while the mark is still
    // false.
    loader().LoadLevelWithIndex(2);
    Finish();
    EXPECT_FALSE(loader().HasFirstLevelOfTheSessionLoaded());
}

TEST_F(LevelLoaderFlowTest, SmartLoadFollowsTheProgressionState) {
    Start();
    // SmartLoad picks from two facts, whether the first level of the session was requested and how
    // the current level ended. The test walks through all four outcomes: first level, no decision,
    // next level after a success, reload after a fail.
    loader().SmartLoad();
    EXPECT_TRUE(run->log.Contains(LogLevel::Info,
                                  "PrefabLevelLoader (base).SmartLoad: Calling LoadFirstLevel.\n"
                                  "Because the first level of the session is not loaded yet."));
    Finish();
    EXPECT_EQ(loader().CurrentLevelIndex(), 0);

    // A loaded level whose completion was not recorded: no decision is possible.
    try {
        loader().SmartLoad();
        FAIL() << "expected VessantCommonException";
    } catch (const VessantCommonException& e) {
        EXPECT_STREQ(
            e.what(),
            "PrefabLevelLoader (base).SmartLoad: The first level of the session is already loaded, and the "
            "current level is not completed yet. Cannot decide what to do.\nWhen a level is presently "
            "loaded, you need to call HandleLevelComplete on the active ProgressionManager to declare the "
            "current level as completed before trying to load a new level.");
    }
    // The exception leaves before a load begins: the guard is down and the single started event is
    // still the one from the first load.
    EXPECT_FALSE(loader().IsLoading());
    EXPECT_EQ(journal->started.size(), 1u);

    progression().HandleLevelComplete(true);
    loader().SmartLoad();
    EXPECT_TRUE(run->log.Contains(
        LogLevel::Info,
        "PrefabLevelLoader (base).SmartLoad: Calling LoadNextLevel.\nBecause the first level "
        "of the session is already loaded before, and the current level was completed with a "
        "success."));
    Finish();
    EXPECT_EQ(ValuesOf(journal->completed.back()), (LoadValues{0, 1, false, 0, 1}));

    // A fail leads to a reload, so the values below stay at level 1 and virtual index 1 with the
    // reload flag set.
    progression().HandleLevelComplete(false);
    loader().SmartLoad();
    EXPECT_TRUE(run->log.Contains(
        LogLevel::Info,
        "PrefabLevelLoader (base).SmartLoad: Calling ReloadCurrentLevel.\nBecause the first "
        "level of the session is already loaded before, and the current level was completed "
        "with a fail."));
    Finish();
    EXPECT_EQ(ValuesOf(journal->completed.back()), (LoadValues{1, 1, true, 1, 1}));
}

TEST_F(LevelLoaderFlowTest, PersistentVirtualIndexResumesAfterARestartAndVolatileStartsOver) {
    Start();
    loader().LoadFirstLevel();
    Finish();
    progression().HandleLevelComplete(true);
    loader().LoadNextLevel();
    Finish();
    progression().HandleLevelComplete(true);
    // The two completed levels had virtual indices 0 and 1, and the store keeps the latest of
    // them.
    EXPECT_EQ(Progress::LastSuccessfulVirtualLevelIndex().Value(), 1);
    Stop();

    Start("Modules/PrefabLoader");
    EXPECT_TRUE(run->log.Contains(
        LogLevel::Info,
        "PrefabLevelLoader (base): Recovering virtual level index because "
        "VirtualLevelIndexPersistence is Persistent and found LastSuccessfulVirtualLevelIndex "
        "of 1."));
    // Recovery happens during start-up, so the index is already 1 before any load.
    EXPECT_EQ(loader().VirtualCurrentLevelIndex(), 1);
    loader().LoadFirstLevel();
    Finish();
    // No level was loaded in this run, so the index before is -1, while the level resumes at 2
    // after the stored success at 1. The virtual index goes on from the recovered 1 to 2.
    EXPECT_EQ(ValuesOf(journal->completed.back()), (LoadValues{-1, 2, false, 1, 2}));
    Stop();

    Start("Modules/PrefabLoaderVolatile");
    EXPECT_TRUE(run->log.Contains(LogLevel::Info,
                                  "PrefabLevelLoader (base): Skipping virtual level index recovery because "
                                  "VirtualLevelIndexPersistence is Volatile."));
    // Volatile leaves the stored value unread and begins at -1, as on a fresh install.
    EXPECT_EQ(loader().VirtualCurrentLevelIndex(), -1);
    loader().LoadFirstLevel();
    Finish();
    // Only the virtual index starts over, -1 to 0. The level is still 2, because the previous run
    // completed nothing and the last success is still level 1.
    EXPECT_EQ(ValuesOf(journal->completed.back()), (LoadValues{-1, 2, false, -1, 0}));
}

TEST_F(LevelLoaderFlowTest, AStoredVirtualIndexAtTheLargestIntStaysThereInsteadOfOverflowing) {
    Start();
    // Planted in one run and picked up by the start-up of the next, since that is when the virtual
    // index is recovered.
    Progress::LastSuccessfulVirtualLevelIndex().SetValue(INT_MAX);
    Stop();
    Start("Modules/PrefabLoader");
    loader().LoadFirstLevel();
    Finish();
    // Adding one to INT_MAX would be signed overflow, so the loader holds the value; the level
    // itself still loads.
    EXPECT_EQ(loader().VirtualCurrentLevelIndex(), INT_MAX);
    EXPECT_EQ(journal->completed.back().VirtualLevelIndexAfterLoad(), INT_MAX);
}

TEST_F(LevelLoaderFlowTest, RequestsOnAnEmptyDatabaseAreRefusedWithAnError) {
    Start("Modules/PrefabLoader", "Databases/EmptyPrefab");
    // Removes the start-up lines, among them the error the empty database writes about itself.
    run->log.Clear();
    loader().LoadFirstLevel();
    loader().LoadNextLevel();
    loader().ReloadCurrentLevel();
    loader().LoadLevelWithIndex(0);
    // Four requests give four lines, but the last two carry the same name: ReloadCurrentLevel goes
    // through LoadLevelWithIndex and is refused there.
    EXPECT_EQ(
        run->log.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "PrefabLevelLoader (base): LoadFirstLevel is ignored because the level database holds no level.",
            "PrefabLevelLoader (base): LoadNextLevel is ignored because the level database holds no level.",
            "PrefabLevelLoader (base): LoadLevelWithIndex is ignored because the level database holds no "
            "level.",
            "PrefabLevelLoader (base): LoadLevelWithIndex is ignored because the level database holds no "
            "level."}));
    EXPECT_FALSE(loader().IsLoading());
    EXPECT_TRUE(journal->started.empty());
    // Lets frames pass, so that a load begun in spite of the refusal would change the current
    // index.
    run->runtime.RunFrames(2);
    EXPECT_EQ(loader().CurrentLevelIndex(), -1);
}

TEST_F(LevelLoaderFlowTest, FailingStepEndsTheLoadWithAnErrorAndLaterRequestsAreAccepted) {
    // Record 1 has no template, so its Load step fails.
    Start("Modules/PrefabLoader", "Databases/MissingTemplate");
    loader().LoadLevelWithIndex(1);
    Finish();
    EXPECT_EQ(run->log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "PrefabLevelLoader (base): Loading level 1 failed: Object reference not set to "
                  "an instance of an object."});
    // Started goes out before the Load step runs, so a failed load leaves a started event with no
    // completed event to match. Listeners must not count on the pair.
    EXPECT_EQ(journal->started.size(), 1u);
    EXPECT_TRUE(journal->completed.empty());
    EXPECT_FALSE(loader().IsLoading());

    // A guard left up by the failure would make the loader refuse this request.
    loader().LoadLevelWithIndex(0);
    Finish();
    ASSERT_EQ(journal->completed.size(), 1u);
    EXPECT_EQ(loader().CurrentLevelIndex(), 0);
}

TEST_F(LevelLoaderFlowTest, FailingStartedListenerEndsTheLoadAndClearsTheGuard) {
    Start();
    struct Thrower : Engine::Object {
        void OnStarted(const Engine::Object*, EventJournal::Started) {
            throw Engine::Exception("listener broke");
        }
    } thrower;
    using StartedBus = EventJournal::Bus<EventJournal::Started>;
    // The listener is a local object, so it has to be removed before the test ends; removing it
    // right after the first request also lets the second load succeed.
    StartedBus::AddListener({&thrower, &Thrower::OnStarted});
    loader().LoadFirstLevel();
    StartedBus::RemoveListener({&thrower, &Thrower::OnStarted});
    // Started is delivered inside the request itself, so the failure is handled and the guard
    // cleared before LoadFirstLevel returns, without running a frame. The exception ends up in the
    // log and does not reach the caller.
    EXPECT_FALSE(loader().IsLoading());
    EXPECT_TRUE(run->log.Contains(LogLevel::Error,
                                  "PrefabLevelLoader (base): Loading level 0 failed: listener broke"));
    loader().LoadFirstLevel();
    Finish();
    // Only the second load completed; the broken one sent no completed event.
    EXPECT_EQ(journal->completed.size(), 1u);
}

}  // namespace
