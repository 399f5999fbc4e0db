// Progression bookkeeping: stored values after successes and failures, the completed-once flag on the last
// level, safety checks in an editor and in a built application, index overrides and the switches, the
// completion event, and the level start record.
#include <gtest/gtest.h>

#include "framework/core/prefs/PrefsGateway.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/events/LevelStartEvent.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"
#include "support/WalCommits.h"

namespace {

using Engine::BuildKind;
using Engine::LogLevel;
using LevelsTesting::DataDirectory;
using LevelsTesting::EventJournal;
using LevelsTesting::LevelsRuntime;
using Quillfen::Vessant::Common::LevelStartEvent;
using Quillfen::Vessant::Common::LevelManagement::LevelCompleteOptions;
using Quillfen::Vessant::Common::LevelManagement::ProgressionManager;
using Quillfen::Vessant::Common::LevelManagement::Events::LevelLoadCompletedEvent;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;
using Progress = Quillfen::Vessant::Common::Core::PrefsGateway::LevelManagement;

// Optionals keep an absent key apart from a stored 0 or false. After a first win on a five-level
// list the record is {0, 0, none}: both indices are really stored as 0, while the flag was never
// written.
struct Stored {
    std::optional<int> lastSuccessfulLevelIndex;
    std::optional<int> lastSuccessfulVirtualLevelIndex;
    std::optional<bool> didCompleteAtLeastOnce;
    // All three fields take part, so one comparison also proves that the values a test did not
    // expect to change stayed as they were.
    bool operator==(const Stored&) const = default;
};

// GoogleTest uses this operator to print mismatches. Booleans come out as digits under the default
// stream flags, so {4, 1, true} reads (4, 1, 1) and a missing flag reads (4, 1, none).
std::ostream& operator<<(std::ostream& out, const Stored& s) {
    // Hands the stream back so that the separators can be chained onto the call. Being generic, it
    // serves both the int and the bool fields.
    auto show = [&](const auto& v) -> std::ostream& {
        if (v) return out << *v;
        return out << "none";
    };
    out << "(";
    show(s.lastSuccessfulLevelIndex) << ", ";
    show(s.lastSuccessfulVirtualLevelIndex) << ", ";
    return show(s.didCompleteAtLeastOnce) << ")";
}

// The three progress keys as the store holds them.
Stored ReadStored() {
    // HasValue is asked before Value for each key, so a key that was never written stays nullopt
    // and cannot be mistaken for a default.
    Stored s;
    if (Progress::LastSuccessfulLevelIndex().HasValue())
        s.lastSuccessfulLevelIndex = Progress::LastSuccessfulLevelIndex().Value();
    if (Progress::LastSuccessfulVirtualLevelIndex().HasValue())
        s.lastSuccessfulVirtualLevelIndex = Progress::LastSuccessfulVirtualLevelIndex().Value();
    if (Progress::DidCompleteAtLeastOnce().HasValue())
        s.didCompleteAtLeastOnce = Progress::DidCompleteAtLeastOnce().Value();
    return s;
}

// The members are held by pointer so that a test can end one run and begin another inside its own
// body, as the loops over build kinds and switches do.
class ProgressionTest : public ::testing::Test {
protected:
    // Call TearDown before starting again in the same test. The new runtime is constructed before
    // the assignment releases the old one, so the two would otherwise exist at the same time.
    void Start(BuildKind kind = BuildKind::Development, std::string_view database = "Databases/FiveNormal") {
        run = std::make_unique<LevelsRuntime>(*data, LevelsTesting::RunOptions{.buildKind = kind});
        run->Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader", database,
                        "Modules/Progression"});
        // Created once start-up is over, so the counts in the tests begin at zero with the first
        // action of the test body.
        journal = std::make_unique<EventJournal>();
    }
    // Releases the journal ahead of the runtime it observes. Tests that call this by hand get a
    // second call from GoogleTest, which is harmless because resetting an empty unique_ptr does
    // nothing.
    void TearDown() override {
        journal.reset();
        run.reset();
    }
    PrefabLevelLoader& loader() { return *PrefabLevelLoader::Instance(); }
    ProgressionManager& manager() { return *ProgressionManager::Instance(); }
    // A load spans several frames, so the tests must wait before reading its result. A timeout is
    // recorded as a fatal failure but returns only from this helper; the test body carries on.
    void Await() {
        ASSERT_TRUE(run->runtime.RunUntil([&] { return !loader().IsLoading(); }, 1.0));
    }
    void LoadFirst() {
        loader().LoadFirstLevel();
        Await();
    }
    void LoadIndex(int index) {
        loader().LoadLevelWithIndex(index);
        Await();
    }

    // Swapping in a new directory gives the next run a store without earlier progress. It is
    // declared first so that it is destroyed after the runtime.
    std::unique_ptr<DataDirectory> data = std::make_unique<DataDirectory>();
    std::unique_ptr<LevelsRuntime> run;
    std::unique_ptr<EventJournal> journal;
};

TEST_F(ProgressionTest, FirstSuccessOfAFreshInstallStoresTheIndicesAndEmitsTheCompletion) {
    Start();
    EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());
    LoadFirst();
    manager().HandleLevelComplete(true);
    // Level 0 is not the last of five, so the completed-once key is not written at all, rather
    // than being written as false.
    EXPECT_EQ(ReadStored(), (Stored{0, 0, std::nullopt}));
    EXPECT_TRUE(manager().WasLatestCompleteASuccess());
    EXPECT_TRUE(manager().DidHandleCompleteForCurrentLevel());
    EXPECT_TRUE(ProgressionManager::HasAnyProgressionData());
    ASSERT_EQ(journal->levelCompleted.size(), 1u);
    const auto& e = journal->levelCompleted[0];
    EXPECT_EQ(e.LevelIndex(), 0);
    EXPECT_EQ(e.VirtualLevelIndex(), 0);
    EXPECT_TRUE(e.IsSuccess());
    EXPECT_EQ(e.Score(), 0);
    EXPECT_EQ(journal->senders.back(), &manager());
}

TEST_F(ProgressionTest, SuccessOnTheLastLevelSetsTheCompletedOnceFlagAndTurnsOnRandomOrder) {
    Start();
    LoadFirst();
    LoadIndex(4);
    manager().HandleLevelComplete(true, 120);
    // The virtual index is 1 and not 4 because it follows the order of loads: the first level had
    // virtual index 0 and the load of level 4 came next.
    EXPECT_EQ(ReadStored(), (Stored{4, 1, true}));
    EXPECT_TRUE(loader().IsInRandomLevelMode());
    EXPECT_EQ(journal->levelCompleted.back().Score(), 120);
}

TEST_F(ProgressionTest, AWinStoresAllItsProgressInOneCommit) {
    Start();
    LoadFirst();
    LoadIndex(4);
    const auto wal = data->path() / "prefs.sqlite-wal";
    // Read after the loads, so that anything they may have committed is not counted against the
    // completion. The last level is used because its win changes all three values at once.
    const int before = Testing::WalCommits(wal);
    manager().HandleLevelComplete(true);
    // A kill at any moment leaves either the old three values or the new three, never a mix.
    EXPECT_EQ(Testing::WalCommits(wal), before + 1);
    EXPECT_EQ(ReadStored(), (Stored{4, 1, true}));
}

TEST_F(ProgressionTest, SingleLevelListIsCompletedByItsFirstSuccess) {
    Start(BuildKind::Development, "Databases/SingleLevel");
    LoadFirst();
    manager().HandleLevelComplete(true);
    // With one level in the list, index 0 is the first and the last at once, so the flag that took
    // level 4 in the five-level list is set straight away.
    EXPECT_EQ(ReadStored(), (Stored{0, 0, true}));
}

TEST_F(ProgressionTest, FailureChangesNoStoredValueButIsRecordedAndEmitted) {
    Start();
    LoadFirst();
    manager().HandleLevelComplete(true);
    LoadIndex(4);
    // Level 4 is the last one, so a success here would have stored {4, 1, true}. The values
    // expected below are still those of the first win.
    manager().HandleLevelComplete(false, 7);
    EXPECT_EQ(ReadStored(), (Stored{0, 0, std::nullopt}));
    EXPECT_FALSE(manager().WasLatestCompleteASuccess());
    EXPECT_TRUE(manager().DidHandleCompleteForCurrentLevel());
    ASSERT_EQ(journal->levelCompleted.size(), 2u);
    EXPECT_EQ(journal->levelCompleted[1].LevelIndex(), 4);
    EXPECT_FALSE(journal->levelCompleted[1].IsSuccess());
    EXPECT_EQ(journal->levelCompleted[1].Score(), 7);
}

TEST_F(ProgressionTest, BuiltApplicationRefusesASecondCompletionOfTheSameLevel) {
    for (BuildKind kind : {BuildKind::Development, BuildKind::Release}) {
        // Without a fresh directory the Release pass would begin with the progress stored by the
        // Development pass.
        data = std::make_unique<DataDirectory>();
        Start(kind);
        LoadFirst();
        LoadIndex(3);
        manager().HandleLevelComplete(true);
        // The repeat is deliberately a failure: had it been let through, the latest result would
        // have flipped to false, which the check below would notice.
        manager().HandleLevelComplete(false);
        EXPECT_EQ(
            run->log.Texts(LogLevel::Warning),
            std::vector<std::string>{"ProgressionManager: Complete of level 3 already handled! Ignoring."});
        EXPECT_EQ(journal->levelCompleted.size(), 1u);
        EXPECT_TRUE(manager().WasLatestCompleteASuccess());
        // The check can be switched off per call.
        manager().HandleLevelComplete(false, 0, {.canPerformSafetyChecks = false});
        EXPECT_EQ(journal->levelCompleted.size(), 2u);
        TearDown();
    }
}

TEST_F(ProgressionTest, EditorRecordsEveryCompletionBecauseSafetyChecksDefaultToOff) {
    Start(BuildKind::Editor);
    // Not even a loaded level is required.
    manager().HandleLevelComplete(true);
    // The count goes from 1 here, with no level loaded, to 3 after two completions of level 3, and
    // stays at 3 once the checks are switched on.
    EXPECT_EQ(journal->levelCompleted.size(), 1u);
    LoadFirst();
    LoadIndex(3);
    manager().HandleLevelComplete(true);
    manager().HandleLevelComplete(true);
    EXPECT_EQ(journal->levelCompleted.size(), 3u);
    EXPECT_TRUE(run->log.Texts(LogLevel::Warning).empty());
    // Switched on explicitly, the editor refuses the repeat too.
    manager().HandleLevelComplete(true, 0, {.canPerformSafetyChecks = true});
    EXPECT_EQ(journal->levelCompleted.size(), 3u);
}

TEST_F(ProgressionTest, CompletionBeforeTheFirstLevelOfTheRunIsRefusedWhenChecked) {
    Start(BuildKind::Release);
    manager().HandleLevelComplete(true);
    EXPECT_EQ(run->log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "ProgressionManager: Cannot handle level complete, no levels are loaded yet!"});
    EXPECT_TRUE(journal->levelCompleted.empty());
    // A default record has three empty optionals, so this proves that the refused call wrote none
    // of the keys.
    EXPECT_EQ(ReadStored(), Stored{});
    EXPECT_FALSE(manager().DidHandleCompleteForCurrentLevel());
    // A load by index alone does not count as the first level of the run.
    LoadIndex(1);
    manager().HandleLevelComplete(true);
    EXPECT_TRUE(journal->levelCompleted.empty());
}

TEST_F(ProgressionTest, IndexOverridesAreStoredAndDoNotMarkTheCurrentLevelHandled) {
    Start();
    LoadFirst();
    LoadIndex(4);
    // The current level is 4, so an override of 2 leaves its handled flag clear. The
    // completed-once flag stays absent too, since the index it is judged by is 2 and not the last
    // one. The 9 is stored as given.
    manager().HandleLevelComplete(true, 0, {.levelIndexOverride = 2, .virtualLevelIndexOverride = 9});
    EXPECT_EQ(ReadStored(), (Stored{2, 9, std::nullopt}));
    EXPECT_FALSE(manager().DidHandleCompleteForCurrentLevel());
    EXPECT_EQ(journal->levelCompleted.back().LevelIndex(), 2);
    EXPECT_EQ(journal->levelCompleted.back().VirtualLevelIndex(), 9);
    // An override naming the current level does mark it.
    manager().HandleLevelComplete(true, 0, {.levelIndexOverride = 4});
    EXPECT_TRUE(manager().DidHandleCompleteForCurrentLevel());
    EXPECT_EQ(ReadStored(), (Stored{4, 1, true}));
}

TEST_F(ProgressionTest, EachSwitchKeepsItsValueUntouched) {
    // The last two fields are the expected handled flag and the expected latest result after the
    // second completion.
    struct Case {
        const char* name;
        LevelCompleteOptions options;
        Stored stored;
        bool handled;
        bool success;
    };
    // Before the second completion the store holds {0, 0, none}; with everything on it becomes {4,
    // 1, true}. A switched-off value keeps its earlier state, so "last index" expects {0, 1,
    // true}. Every row after the first differs from it in one expected value.
    const std::vector<Case> cases{
        {"all on", {}, {4, 1, true}, true, true},
        {"handled", {.canSetDidHandleCompleteForCurrentLevel = false}, {4, 1, true}, false, true},
        {"last index", {.canSetLastSuccessfulLevelIndex = false}, {0, 1, true}, true, true},
        {"last virtual", {.canSetLastSuccessfulVirtualLevelIndex = false}, {4, 0, true}, true, true},
        {"completed once", {.canSetDidCompleteAtLeastOnce = false}, {4, 1, std::nullopt}, true, true},
        {"latest success", {.canSetWasLatestCompleteASuccess = false}, {4, 1, true}, true, false},
    };
    for (const Case& c : cases) {
        data = std::make_unique<DataDirectory>();
        Start();
        LoadFirst();
        // This first win must not record its result. Otherwise the latest result would already be
        // true and the "latest success" row could not show that its switch has an effect.
        manager().HandleLevelComplete(true, 0, {.canSetWasLatestCompleteASuccess = false});
        LoadIndex(4);
        manager().HandleLevelComplete(true, 0, c.options);
        EXPECT_EQ(ReadStored(), c.stored) << c.name;
        EXPECT_EQ(manager().DidHandleCompleteForCurrentLevel(), c.handled) << c.name;
        EXPECT_EQ(manager().WasLatestCompleteASuccess(), c.success) << c.name;
        EXPECT_EQ(journal->levelCompleted.size(), 2u) << c.name;
        TearDown();
    }
}

TEST_F(ProgressionTest, EveryCompletedLoadClearsTheHandledFlagReloadsIncluded) {
    Start();
    LoadFirst();
    manager().HandleLevelComplete(false);
    ASSERT_TRUE(manager().DidHandleCompleteForCurrentLevel());
    loader().ReloadCurrentLevel();
    // Requesting the reload is not enough to clear the flag. It holds until the load has
    // completed, hence the same question before and after Await.
    EXPECT_TRUE(manager().DidHandleCompleteForCurrentLevel());
    Await();
    EXPECT_FALSE(manager().DidHandleCompleteForCurrentLevel());
    EXPECT_TRUE(journal->completed.back().IsReload());
}

TEST_F(ProgressionTest, HasAnyProgressionDataLooksAtTheLastSuccessAndTheCompletedOnceFlag) {
    Start();
    EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());
    // The virtual index alone does not count as progress, so the answer stays false although a key
    // is now stored.
    Progress::LastSuccessfulVirtualLevelIndex().SetValue(3);
    EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());
    // Presence decides, not the value: a stored false counts, and so does the stored -1 below.
    Progress::DidCompleteAtLeastOnce().SetValue(false);
    EXPECT_TRUE(ProgressionManager::HasAnyProgressionData());
    // Removed so that the last check rests on the level index key alone.
    Progress::DidCompleteAtLeastOnce().Delete();
    Progress::LastSuccessfulLevelIndex().SetValue(-1);
    EXPECT_TRUE(ProgressionManager::HasAnyProgressionData());
}

TEST_F(ProgressionTest, LevelNamesUseTheZeroBasedDatabaseIndex) {
    Start();
    EXPECT_EQ(LevelLoadCompletedEvent(-1, 0, false, -1, 0).CurrentLevelNameAfterLoad(), "Level_0");
    // The arguments differ from one another so that a name built from the wrong one shows: 12
    // gives "Level_12", with nothing added and no use of 3, 40 or 41.
    EXPECT_EQ(LevelLoadCompletedEvent(3, 12, false, 40, 41).CurrentLevelNameAfterLoad(), "Level_12");
}

TEST_F(ProgressionTest, LevelStartRecordReadsTheActiveLoader) {
    Start();
    LevelStartEvent before = LevelStartEvent::CurrentLevel();
    // Both indices are -1 until a level has been loaded. Reading them needs a registered loader
    // but not a loaded level.
    EXPECT_EQ(before.LevelIndex, -1);
    EXPECT_EQ(before.VirtualIndex, -1);
    LoadFirst();
    LoadIndex(3);
    LevelStartEvent now = LevelStartEvent::CurrentLevel();
    EXPECT_EQ(now.LevelIndex, 3);
    EXPECT_EQ(now.VirtualIndex, 1);
}

TEST(LevelStartEvent, MemberSummaryListsTheClassLevelPropertyBeforeTheFields) {
    // No runtime and no loader: the summary does not read the loader.
    EXPECT_EQ(Quillfen::Vessant::Common::Utility::Extensions::ToObjectSummaryString(LevelStartEvent(4, 9)),
              "CurrentLevel: Quillfen::Vessant::Common::LevelStartEvent\nLevelIndex: 4\nVirtualIndex: 9\n");
}

}  // namespace
