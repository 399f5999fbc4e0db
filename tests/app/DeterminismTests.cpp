// Two separate runs of `quillfen sim` with the same seed on fresh data directories play the same game:
// identical result lines and identical stored preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/ProgramRun.h"
#include "engine/services/Prefs.h"

namespace {

using std::chrono::milliseconds;

class Determinism : public ::testing::Test {
protected:
    std::filesystem::path base = std::filesystem::temp_directory_path() /
                                 ("quillfen-determinism-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(base); }
};

TEST_F(Determinism, TwoSimRunsWithOneSeedPrintIdenticalLevelLinesAndStoreIdenticalPreferences) {
    const std::filesystem::path dirs[] = {base / "first", base / "second"};
    // Both at once: separate processes, so addresses, allocation order and timing differ between them.
    AppTests::ProgramRun first({"--data-dir", dirs[0].string(), "sim", "--levels", "5", "--seed", "7"});
    AppTests::ProgramRun second({"--data-dir", dirs[1].string(), "sim", "--levels", "5", "--seed", "7"});
    EXPECT_EQ(first.Wait(milliseconds(180000)), 0);
    EXPECT_EQ(second.Wait(milliseconds(180000)), 0);

    ASSERT_EQ(first.Lines().size(), 6u);
    EXPECT_EQ(first.Lines().back(), "levels 5 succeeded 5");
    EXPECT_EQ(first.Lines(), second.Lines());

    // The loader's random state and progress written along the way agree too.
    Engine::PrefsStore firstPrefs(dirs[0] / "prefs.sqlite");
    Engine::PrefsStore secondPrefs(dirs[1] / "prefs.sqlite");
    EXPECT_FALSE(firstPrefs.Entries().empty());
    EXPECT_EQ(firstPrefs.Entries(), secondPrefs.Entries());
}

}  // namespace
