// Level records and databases: counting and reading records, the empty-database report, the log prefix of
// the generic base, out-of-range reads and registration problems in the module registry.
#include <gtest/gtest.h>

#include "engine/core/Exception.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/databases/PrefabLevelDatabase.h"
#include "framework/levels/records/PrefabLevel.h"
#include "framework/levels/testing/LevelsTestSupport.h"

namespace {

using Engine::LogLevel;
using LevelsTesting::DataDirectory;
using LevelsTesting::LevelsRuntime;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::LevelManagement::LevelServiceLocator;
using Quillfen::Vessant::Common::LevelManagement::Databases::PrefabLevelDatabase;
using Quillfen::Vessant::Common::LevelManagement::Levels::LevelType;
using Quillfen::Vessant::Common::LevelManagement::Levels::PrefabLevel;

// Fixture holding one runtime over its own data directory, with nothing bootstrapped yet. A test
// either reads a single asset through Load or brings up a whole module list through Bootstrap.
class LevelDatabaseTest : public ::testing::Test {
protected:
    DataDirectory data;
    // Built from `data`, so it has to stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    LevelsRuntime run{data};
};

TEST_F(LevelDatabaseTest, ThreeRecordsAreCountedAndReadByIndexInAuthoredOrder) {
    auto& database = run.Load<PrefabLevelDatabase>("Databases/TutorialFirst");
    EXPECT_EQ(database.LevelCount(), 3);
    EXPECT_EQ(database.Item(0).LevelType(), LevelType::Tutorial);
    EXPECT_EQ(database.Item(1).LevelType(), LevelType::Normal);
    EXPECT_EQ(database.Item(2).LevelType(), LevelType::Bonus);
    // Comparing addresses shows that both accessors hand out the same stored record and not two
    // equal copies.
    EXPECT_EQ(&database.Item(2), &database.GetLevelWithIndex(2));
    // A fatal check, because the next line dereferences the template.
    ASSERT_NE(database.GetLevelWithIndex(2).Prefab(), nullptr);
    EXPECT_EQ(database.GetLevelWithIndex(2).Prefab()->name(), "Summit");
}

TEST_F(LevelDatabaseTest, ReadingOutsideTheRecordsIsAnIndexError) {
    auto& database = run.Load<PrefabLevelDatabase>("Databases/TutorialFirst");
    // Three records make 0 to 2 the valid indices, so -1 is just below the range and 3 is the
    // first index above it.
    for (int index : {-1, 3, 100}) {
        EXPECT_THROW(database.Item(index), Engine::IndexOutOfRangeError) << index;
        EXPECT_THROW(database.GetLevelWithIndex(index), Engine::IndexOutOfRangeError) << index;
    }
}

TEST_F(LevelDatabaseTest, NewRecordHasNoTemplateAndIsNormal) {
    PrefabLevel level;
    EXPECT_EQ(level.Prefab(), nullptr);
    EXPECT_EQ(level.LevelType(), LevelType::Normal);
}

TEST_F(LevelDatabaseTest, FreshDatabaseIsEmptyAndReportsItInInitWithoutRaising) {
    PrefabLevelDatabase database;
    EXPECT_EQ(database.LevelCount(), 0);
    EXPECT_TRUE(database.Levels().empty());
    run.log.Clear();
    // An empty database is reported through the log and not by an exception. The exact list
    // comparison below also shows that the error is written once.
    EXPECT_NO_THROW(database.Init());
    EXPECT_EQ(run.log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "PrefabLevelDatabase (base): Level count is 0. Did you forget to register your "
                  "levels on the level database?"});
}

TEST_F(LevelDatabaseTest, DatabaseWithRecordsWritesNothingInInit) {
    auto& database = run.Load<PrefabLevelDatabase>("Databases/SingleLevel");
    // Drops whatever loading the asset wrote, so that the check covers Init alone and lines of
    // every level.
    run.log.Clear();
    database.Init();
    EXPECT_TRUE(run.log.Lines().empty());
}

TEST_F(LevelDatabaseTest, EmptyDatabaseInTheRegistryLetsStartUpFinish) {
    run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                   "Databases/EmptyPrefab", "Modules/Progression"});
    // The text is only the beginning of the full message, so this counts matching lines without
    // repeating its second sentence.
    EXPECT_EQ(run.log.Count(LogLevel::Error, "PrefabLevelDatabase (base): Level count is 0."), 1u);
    // Having no records does not keep a database from registering with the locator.
    EXPECT_NE(LevelServiceLocator::Instance()->ActiveDatabase(), nullptr);
}

TEST_F(LevelDatabaseTest, SameDatabaseClassListedTwiceStopsTheFirstPassThere) {
    try {
        // The two database paths differ but both assets are of class PrefabLevelDatabase, and it
        // is the class that may appear only once in the registry.
        run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Databases/FiveNormal",
                       "Databases/SingleLevel", "Modules/Progression"});
        FAIL() << "expected the duplicate-module error";
    } catch (const VessantCommonException& e) {
        EXPECT_STREQ(
            e.what(),
            "An instance of PrefabLevelDatabase was already registered! Make sure you have only one of it "
            "registered on the ModuleRegistry.");
    }
    // The second pass never ran, so the database did not register; the progression manager never came up.
    EXPECT_EQ(LevelServiceLocator::Instance()->ActiveDatabase(), nullptr);
    EXPECT_EQ(LevelServiceLocator::Instance()->ActiveProgressionManager(), nullptr);
}

}  // namespace
