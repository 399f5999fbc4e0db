// `quillfen prefs get KEY | list | clear` on a data directory's store, parsed as on the command line.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/PrefsCommand.h"
#include "engine/services/Prefs.h"

namespace {

class PrefsCommandTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("quillfen-prefs-" + std::to_string(std::random_device{}()));

    void SetUp() override {
        Engine::PrefsStore store(dataDir / "prefs.sqlite");
        store.SetInt("level", 4);
        store.SetFloat("volume", 0.25f);
        store.SetString("name", "Wren = the brave");
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    int Run(std::vector<std::string> args, std::string& output) {
        CLI::App app;
        App::PrefsCommand prefs;
        App::AddPrefsCommand(app, prefs);
        std::reverse(args.begin(), args.end());
        app.parse(args);
        std::ostringstream out;
        const int rc = App::RunPrefsCommand(prefs, dataDir, out);
        output = out.str();
        return rc;
    }
};

TEST_F(PrefsCommandTest, GetPrintsTheValueOfEachTypeAndNothingForAnAbsentKey) {
    struct Case {
        const char* key;
        int rc;
        const char* output;
    };
    for (const Case& c : {Case{"level", 0, "4\n"}, Case{"volume", 0, "0.25\n"},
                          Case{"name", 0, "Wren = the brave\n"}, Case{"missing", 1, ""}, Case{"", 1, ""}}) {
        std::string output;
        EXPECT_EQ(Run({"prefs", "get", c.key}, output), c.rc) << c.key;
        EXPECT_EQ(output, c.output) << c.key;
    }
}

TEST_F(PrefsCommandTest, ListPrintsEveryKeySortedAndClearEmptiesTheStore) {
    std::string output;
    ASSERT_EQ(Run({"prefs", "list"}, output), 0);
    EXPECT_EQ(output, "level=4\nname=Wren = the brave\nvolume=0.25\n");
    ASSERT_EQ(Run({"prefs", "clear"}, output), 0);
    EXPECT_EQ(output, "");
    ASSERT_EQ(Run({"prefs", "list"}, output), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(Run({"prefs", "get", "level"}, output), 1);
}

}  // namespace
