// Which level the loader chooses: the first load of a fresh install, resuming after the last success,
// linear order with tutorial levels, random order after the first complete play-through (and across a
// restart), the bounded searches, index correction and reloads.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "engine/services/Random.h"
#include "framework/core/diagnostics/PossibleInfiniteLoopException.h"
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
using Quillfen::Vessant::Common::Core::PrefsGateway;
using Quillfen::Vessant::Common::LevelManagement::ProgressionManager;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;
using Quillfen::Vessant::Common::Submodules::QuillfenFramework::Scripts::Core::PossibleInfiniteLoopException;
using Progress = PrefsGateway::LevelManagement;

// One run with the template loader at `loaderPath` over the database at `databasePath`.
class LoaderRun {
public:
    // The directory is passed in and not owned, so a test can create several runs one after
    // another over the same stored progress. It has to outlive each run.
    LoaderRun(const DataDirectory& data, std::string_view loaderPath, std::string_view databasePath,
              LevelsTesting::RunOptions options = {})
        : run(data, options) {
        run.Bootstrap(
            {"Modules/EventBusConfig", "Modules/Locator", loaderPath, databasePath, "Modules/Progression"});
        // Subscribes after the bootstrap, so entry 0 of the journal belongs to the first load a
        // test requests.
        journal = std::make_unique<EventJournal>();
    }
    // Lets go of the journal before the members are destroyed, while the runtime is still up.
    ~LoaderRun() { journal.reset(); }

    PrefabLevelLoader& loader() { return *PrefabLevelLoader::Instance(); }
    ProgressionManager& progression() { return *ProgressionManager::Instance(); }
    // Starts a load with `request` and runs frames until it completed; returns the loaded index.
    int Complete(const std::function<void()>& request) {
        request();
        // The guard goes up inside the request, so it can be checked before any frame runs. This
        // catches a request that was turned down without starting a load.
        EXPECT_TRUE(loader().IsLoading());
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(run.runtime.RunUntil([&] { return !loader().IsLoading(); }, 1.0));
        return loader().CurrentLevelIndex();
    }
    int LoadFirst() {
        return Complete([&] { loader().LoadFirstLevel(); });
    }
    int LoadNext() {
        return Complete([&] { loader().LoadNextLevel(); });
    }
    // With `isReload` unset the loader decides for itself: the index of the current level means a
    // reload, another index a new level.
    int LoadIndex(int index, std::optional<bool> isReload = std::nullopt) {
        return Complete([&] { loader().LoadLevelWithIndex(index, isReload); });
    }
    // Declares the current level won, which updates the stored last success and, on the last level
    // of the list, the flag for a complete play-through. Both steer later choices of the loader.
    void Succeed() { progression().HandleLevelComplete(true); }

    LevelsRuntime run;
    std::unique_ptr<EventJournal> journal;
};

constexpr std::string_view Prefix = "PrefabLevelLoader (base)";

TEST(LevelLoaderOrder, FreshInstallLoadsIndexZeroAndBothEventsCarryTheFirstLoadValues) {
    DataDirectory data;
    LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal");
    EXPECT_TRUE(
        r.run.log.Contains(LogLevel::Info,
                           "PrefabLevelLoader (base): Skipping virtual level index recovery because "
                           "VirtualLevelIndexPersistence is Persistent, but LastSuccessfulVirtualLevelIndex "
                           "does not have a value."));
    EXPECT_FALSE(r.loader().HasFirstLevelOfTheSessionLoaded());
    EXPECT_EQ(r.loader().CurrentLevelIndex(), -1);
    EXPECT_EQ(r.loader().VirtualCurrentLevelIndex(), -1);

    // Called directly and not through Complete, because the state between the request and the
    // first frame is what is checked next.
    r.loader().LoadFirstLevel();
    // Started is delivered and the guard is up before the request returns.
    EXPECT_TRUE(r.loader().IsLoading());
    ASSERT_EQ(r.journal->started.size(), 1u);
    EXPECT_TRUE(r.journal->completed.empty());
    const LoadValues first{-1, 0, false, -1, 0};
    EXPECT_EQ(ValuesOf(r.journal->started[0]), first);

    // One frame is enough to finish this load.
    r.run.runtime.RunFrame();
    EXPECT_FALSE(r.loader().IsLoading());
    ASSERT_EQ(r.journal->completed.size(), 1u);
    EXPECT_EQ(ValuesOf(r.journal->completed[0]), first);
    // The event carries a name made from the index, while the template in the record keeps its own
    // name, checked at the end of this test.
    EXPECT_EQ(r.journal->completed[0].CurrentLevelNameAfterLoad(), "Level_0");
    // One sender for each of the two events, and both are the loader itself.
    EXPECT_EQ(r.journal->senders, (std::vector<const Engine::Object*>{&r.loader(), &r.loader()}));
    EXPECT_TRUE(r.run.log.Contains(
        LogLevel::Info, "PrefabLevelLoader (base): Skipping unload because previousLevelIndex is -1."));
    EXPECT_TRUE(r.loader().HasFirstLevelOfTheSessionLoaded());
    EXPECT_EQ(r.loader().CurrentLevelIndex(), 0);
    EXPECT_EQ(r.loader().VirtualCurrentLevelIndex(), 0);
    EXPECT_EQ(r.loader().CurrentLevelInDatabase().Prefab()->name(), "Meadow");
}

TEST(LevelLoaderOrder, FirstLevelResumesAfterTheLastSuccessAndWrapsAtTheEnd) {
    struct Case {
        int lastSuccess;
        int expected;
    };
    // The level resumed is the one after the last success, modulo the five records: 2 gives 3, 0
    // gives 1, and 4 gives 5 % 5 = 0. Each case has its own directory, so no progress leaks into
    // the next.
    for (Case c : {Case{2, 3}, Case{0, 1}, Case{4, 0}}) {
        DataDirectory data;
        {
            // A short-lived runtime that only writes the stored value. Its block ends before the
            // run under test starts, so the two never overlap.
            LevelsRuntime seed(data);
            Progress::LastSuccessfulLevelIndex().SetValue(c.lastSuccess);
        }
        LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal");
        EXPECT_EQ(r.LoadFirst(), c.expected) << "last success " << c.lastSuccess;
        EXPECT_FALSE(r.journal->started.at(0).IsReload());
    }
}

TEST(LevelLoaderOrder, LinearOrderKeepsTutorialsBeforeTheFirstCompletePlayThroughAndSkipsThemAfter) {
    DataDirectory data;
    // [Tutorial, Normal, Bonus] played start to end: every level in its place, the tutorial included.
    LoaderRun r(data, "Modules/PrefabLoaderLinear", "Databases/TutorialFirst");
    EXPECT_EQ(r.LoadFirst(), 0);
    r.Succeed();
    EXPECT_EQ(r.LoadNext(), 1);
    r.Succeed();
    EXPECT_EQ(r.LoadNext(), 2);
    // Loading the last level is not enough; the flag changes only once that level is completed.
    EXPECT_FALSE(Progress::DidCompleteAtLeastOnce().Value());
    r.Succeed();
    // Completing the last level finishes the play-through: from now on the tutorial is skipped, and with
    // Linear the order stays linear.
    EXPECT_TRUE(Progress::DidCompleteAtLeastOnce().Value());
    EXPECT_FALSE(r.loader().IsInRandomLevelMode());
    // After index 2 the order wraps to 0, which is the tutorial, so the search moves on to 1.
    EXPECT_EQ(r.LoadNext(), 1);
    r.Succeed();
    EXPECT_EQ(r.LoadNext(), 2);
    // The level before was not declared complete: LoadNextLevel goes on from the current level
    // whatever its result. The wrap skips the tutorial again.
    EXPECT_EQ(r.LoadNext(), 1);
}

TEST(LevelLoaderOrder, TutorialIsSkippedWhenResumingAfterTheLastLevelOfACompletedList) {
    DataDirectory data;
    {
        LevelsRuntime seed(data);
        // The last success at 2 wraps to (2 + 1) % 3 = 0. That is the tutorial, and with the
        // play-through flag set it is passed over in favour of 1, so the skipping rule covers
        // LoadFirstLevel as well.
        Progress::LastSuccessfulLevelIndex().SetValue(2);
        Progress::DidCompleteAtLeastOnce().SetValue(true);
    }
    LoaderRun r(data, "Modules/PrefabLoaderLinear", "Databases/TutorialFirst");
    EXPECT_EQ(r.LoadFirst(), 1);
}

TEST(LevelLoaderOrder, RandomOrderStartsAfterTheFirstCompletePlayThroughAndNeverRepeatsOrPicksATutorial) {
    DataDirectory data;
    LoaderRun r(data, "Modules/PrefabLoader", "Databases/TutorialFirst");
    EXPECT_EQ(r.LoadFirst(), 0);
    EXPECT_FALSE(r.loader().IsInRandomLevelMode());
    r.Succeed();
    EXPECT_EQ(r.LoadNext(), 1);
    r.Succeed();
    EXPECT_EQ(r.LoadNext(), 2);
    r.Succeed();
    // Random order needs no restart; it applies as soon as the last level is completed.
    ASSERT_TRUE(r.loader().IsInRandomLevelMode());
    // Index 0 is a tutorial, so the only acceptable draw is the other non-tutorial level every time.
    for (int i = 0; i < 12; ++i) {
        const int previous = r.loader().CurrentLevelIndex();
        const int next = r.LoadNext();
        // With the tutorial and the current level both ruled out, the draws can only alternate
        // between 1 and 2. Repeating this makes it very unlikely that a missing rule passes by
        // luck.
        EXPECT_NE(next, previous);
        EXPECT_NE(next, 0);
    }
}

TEST(LevelLoaderOrder, RandomOrderNeedsTheStoredFlagToBeTrue) {
    DataDirectory data;
    LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal");
    // Nothing is stored yet, and a missing value counts the same as a stored false.
    EXPECT_FALSE(r.loader().IsInRandomLevelMode());
    Progress::DidCompleteAtLeastOnce().SetValue(false);
    EXPECT_FALSE(r.loader().IsInRandomLevelMode());
    // The mode follows the store at the time of asking, so changing the value takes effect in the
    // running loader.
    Progress::DidCompleteAtLeastOnce().SetValue(true);
    EXPECT_TRUE(r.loader().IsInRandomLevelMode());
}

TEST(LevelLoaderOrder, AfterARestartInRandomOrderTheFirstLevelIsTheLastAcceptedDrawOfThePreviousRun) {
    DataDirectory data;
    int lastDraw = -1;
    std::vector<int> firstLevels;
    // Each run starts from a different seed, so only the restored state can reproduce the draw.
    for (int seed = 1; seed <= 8; ++seed) {
        LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal", {.randomSeed = seed * 7919});
        // Set once is enough, since the flag stays in the shared directory for the seven runs that
        // follow.
        if (seed == 1) {
            Progress::DidCompleteAtLeastOnce().SetValue(true);
        }
        ASSERT_TRUE(r.loader().IsInRandomLevelMode());
        const int first = r.LoadFirst();
        // The first run has no earlier draw to compare with; -1 marks that case.
        if (lastDraw >= 0) {
            EXPECT_EQ(first, lastDraw) << "run " << seed;
        }
        firstLevels.push_back(first);
        r.Succeed();
        // This draw is overwritten by the next one, which shows that the state saved is that of
        // the latest draw and not of the first in a run.
        lastDraw = r.LoadNext();
        r.Succeed();
        // Left uncompleted on purpose of the check: the next run has to return to this drawn
        // level, and not to one derived from the last success.
        lastDraw = r.LoadNext();
        EXPECT_NE(lastDraw, -1);
    }
    // The runs did not simply repeat one level.
    EXPECT_GT(std::set<int>(firstLevels.begin(), firstLevels.end()).size(), 1u);
}

TEST(LevelLoaderOrder, TheSavedStateIsTheGeneratorStateJustBeforeTheAcceptedDraw) {
    DataDirectory data;
    LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal", {.randomSeed = 42});
    Progress::DidCompleteAtLeastOnce().SetValue(true);
    r.LoadFirst();
    const int drawn = r.LoadNext();
    // Read after the second load, so the text belongs to the draw in `drawn` and not to the one
    // made by LoadFirst.
    const std::string text = Engine::Prefs::GetString("level_loader_random_state");
    const auto state = Engine::Random::StateFromJson(text);
    ASSERT_TRUE(state.has_value()) << text;
    // Reading the state and writing it again has to give the identical text, otherwise the
    // comparison of saved states as strings would mean nothing.
    EXPECT_EQ(Engine::Random::StateToJson(*state), text);
    Engine::Random::SetState(*state);
    // Replays the accepted draw over the five records. Had the loader first rejected a draw equal
    // to the current level, the saved state must lie after that rejected draw, or this would
    // return the wrong index.
    EXPECT_EQ(Engine::Random::Range(0, 5), drawn);
}

TEST(LevelLoaderOrder, AnUnreadableStoredRandomStateIsIgnoredWithAWarningAndAFreshDrawIsSaved) {
    DataDirectory data;
    {
        LevelsRuntime seed(data);
        Progress::DidCompleteAtLeastOnce().SetValue(true);
        // Planted before the run under test starts, so its LoadFirst finds text that does not
        // parse as a generator state.
        Engine::Prefs::SetString("level_loader_random_state", "{\"s0\": \"broken\"}");
    }
    LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal", {.randomSeed = 3});
    // Taken after the bootstrap and just before the request. As the unreadable text is not applied
    // and no level is current yet, the first draw is expected to be accepted, so this is the very
    // state that has to be saved.
    const Engine::RandomState before = Engine::Random::State();
    const int first = r.LoadFirst();
    EXPECT_EQ(r.run.log.Texts(LogLevel::Warning),
              std::vector<std::string>{
                  "PrefabLevelLoader (base): Ignoring the stored random state because it cannot "
                  "be read: {\"s0\": \"broken\"}"});
    EXPECT_GE(first, 0);
    EXPECT_EQ(Engine::Prefs::GetString("level_loader_random_state"), Engine::Random::StateToJson(before));
}

TEST(LevelLoaderOrder, NoAcceptableLevelRaisesPossibleInfiniteLoopAndLoadsNothing) {
    struct Case {
        const char* name;
        std::string_view loader;
        std::string_view database;
    };
    // Linear: every level is a tutorial. Random: every level but the current one is a tutorial.
    for (Case c : {Case{"linear", "Modules/PrefabLoaderLinear", "Databases/AllTutorials"},
                   Case{"random", "Modules/PrefabLoader", "Databases/OneNormalRestTutorials"}}) {
        DataDirectory data;
        LoaderRun r(data, c.loader, c.database);
        // Makes level 0 current. A load by index takes a tutorial without objection, as the list
        // of tutorials shows; only the search for a next level skips them.
        r.LoadIndex(0);
        // Set after the load, because tutorials are ruled out only once the play-through flag is
        // true.
        Progress::DidCompleteAtLeastOnce().SetValue(true);
        // Forgets the load above, so that an empty list later means the failed request sent
        // nothing.
        r.journal->started.clear();
        try {
            // The search is bounded: when no candidate is acceptable it ends with an exception
            // instead of trying forever.
            r.loader().LoadNextLevel();
            // Unlike FAIL, this does not leave the test, so the second case still runs.
            ADD_FAILURE() << c.name << ": expected PossibleInfiniteLoopException";
        } catch (const PossibleInfiniteLoopException& e) {
            EXPECT_STREQ(e.what(), "Possible infinite loop!") << c.name;
        }
        // The line before it names the database that leaves nothing to load.
        EXPECT_EQ(
            r.run.log.Count(LogLevel::Error, fmt::format("PrefabLevelLoader (base): No level of {} can be "
                                                         "loaded: every candidate is the current level "
                                                         "or a Tutorial",
                                                         c.database)),
            1u)
            << c.name;
        // The search fails before the load begins, so the guard is down, no event went out and
        // level 0 is still current.
        EXPECT_FALSE(r.loader().IsLoading()) << c.name;
        EXPECT_TRUE(r.journal->started.empty()) << c.name;
        EXPECT_EQ(r.loader().CurrentLevelIndex(), 0) << c.name;
    }
}

TEST(LevelLoaderOrder, FailedFirstLevelSearchStillMarksTheFirstLevelAsRequested) {
    DataDirectory data;
    LoaderRun r(data, "Modules/PrefabLoader", "Databases/AllTutorials");
    Progress::DidCompleteAtLeastOnce().SetValue(true);
    EXPECT_THROW(r.loader().LoadFirstLevel(), PossibleInfiniteLoopException);
    // The mark is set before the search, so it says that LoadFirstLevel was called and not that a
    // level is present.
    EXPECT_TRUE(r.loader().HasFirstLevelOfTheSessionLoaded());
    EXPECT_FALSE(r.loader().IsLoading());
}

TEST(LevelLoaderOrder, OutOfRangeIndicesAreCorrectedWithAWarning) {
    struct Case {
        int given;
        int loaded;
        std::string warning;
    };
    // The two directions are corrected differently: a negative index becomes 0 whatever its size,
    // while one too high wraps, 7 % 5 = 2 and 5 % 5 = 0. The value 5 is the first index past the
    // end.
    const std::vector<Case> cases{
        {-3, 0, "PrefabLevelLoader (base): Level index negative. Given: -3. Assuming 0."},
        {7, 2,
         "PrefabLevelLoader (base): Level index too high. Given: 7 LevelCount: 5. Applying modulo operator."},
        {5, 0,
         "PrefabLevelLoader (base): Level index too high. Given: 5 LevelCount: 5. Applying modulo operator."},
    };
    for (const Case& c : cases) {
        DataDirectory data;
        LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal");
        EXPECT_EQ(r.LoadIndex(c.given), c.loaded) << c.given;
        EXPECT_EQ(r.run.log.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        // Listeners see the corrected index and not the one requested.
        EXPECT_EQ(r.journal->started.at(0).CurrentLevelIndexAfterLoad(), c.loaded);
    }
}

TEST(LevelLoaderOrder, ReloadsKeepTheVirtualIndexAndNewLoadsAdvanceIt) {
    DataDirectory data;
    LoaderRun r(data, "Modules/PrefabLoader", "Databases/FiveNormal");
    // Before any load: -1 is corrected to 0, and the load is a reload, so the virtual index stays.
    r.Complete([&] { r.loader().ReloadCurrentLevel(); });
    EXPECT_TRUE(r.run.log.Contains(LogLevel::Warning,
                                   "PrefabLevelLoader (base): Level index negative. Given: -1. "
                                   "Assuming 0."));
    r.LoadIndex(2);
    r.LoadIndex(2);         // same index, isReload unset: a reload
    r.LoadIndex(2, false);  // same index as a new level
    r.LoadIndex(3, true);   // another index declared a reload
    r.Complete([&] { r.loader().ReloadCurrentLevel(); });
    // Each row is the index before and after, the reload flag, and the virtual index before and
    // after. The flag alone decides the last pair: the third row reloads level 2 and stays at 0,
    // the fourth loads the same level as new and moves 0 to 1, and the fifth changes to level 3
    // but stays at 1 as a declared reload.
    const std::vector<LoadValues> expected{
        {-1, 0, true, -1, -1}, {0, 2, false, -1, 0}, {2, 2, true, 0, 0},
        {2, 2, false, 0, 1},   {2, 3, true, 1, 1},   {3, 3, true, 1, 1},
    };
    // Fatal, so that the loop below does not index past a list that came out too short.
    ASSERT_EQ(r.journal->completed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ValuesOf(r.journal->started[i]), expected[i]) << i;
        EXPECT_EQ(ValuesOf(r.journal->completed[i]), expected[i]) << i;
    }
    // Two of the six loads were new ones, so the index went from -1 to 1.
    EXPECT_EQ(r.loader().VirtualCurrentLevelIndex(), 1);
}

TEST(LevelLoaderOrder, NextLevelOfASingleLevelListIsTheSameIndexAsANewLevelInEveryOrder) {
    for (bool random : {false, true}) {
        DataDirectory data;
        LoaderRun r(data, "Modules/PrefabLoader", "Databases/SingleLevel");
        EXPECT_EQ(r.LoadFirst(), 0);
        r.Succeed();
        // With a single record the first level is also the last, so one success finishes the
        // play-through.
        EXPECT_EQ(Progress::DidCompleteAtLeastOnce().Value(), true);
        // Completing the level has just turned random order on, so the linear pass has to take the
        // flag back.
        if (!random) Progress::DidCompleteAtLeastOnce().SetValue(false);
        EXPECT_EQ(r.loader().IsInRandomLevelMode(), random);
        // In linear order (0 + 1) % 1 is 0 again. In random order the rule against repeating the
        // current level gives way when the list has nothing else, so no infinite-loop exception is
        // raised here.
        EXPECT_EQ(r.LoadNext(), 0);
        // The same index, yet not a reload: the flag is false and the virtual index advances from
        // 0 to 1.
        EXPECT_EQ(ValuesOf(r.journal->completed.back()), (LoadValues{0, 0, false, 0, 1})) << random;
    }
}

}  // namespace
