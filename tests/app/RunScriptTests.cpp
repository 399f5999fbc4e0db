// The everyday entry script `scripts/run`: each command configures the build folder with the options it
// needs, whatever an earlier command left in the build cache. Run on a copy of the script beside stand-ins
// for the dependency installer, CMake, CTest and the program, which record how they were called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RunScriptTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("quillfen-run-" + std::to_string(std::random_device{}()));

    void SetUp() override {
        fs::create_directories(root / "scripts");
        fs::create_directories(root / "bin");
        fs::create_directories(root / "build");
        fs::copy_file(fs::path(QUILLFEN_SOURCE_ASSETS).parent_path() / "scripts" / "run",
                      root / "scripts" / "run");
        WriteTool("scripts/install-deps", "exit 0");
        WriteTool("bin/cmake", "echo \"cmake $*\" >> \"$RECORD\"");
        WriteTool("bin/ctest", "echo \"ctest $*\" >> \"$RECORD\"");
        WriteTool("build/quillfen", "echo \"quillfen $*\" >> \"$RECORD\"");
    }
    void TearDown() override { fs::remove_all(root); }

    void WriteTool(const std::string& path, const std::string& body) {
        std::ofstream(root / path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(root / path, fs::perms::owner_all);
    }

    int Run(const std::string& command) {
        const std::string line = "cd '" + root.string() + "' && RECORD='" + (root / "record").string() +
                                 "' PATH='" + (root / "bin").string() + ":'\"$PATH\" QUILLFEN_BUILD_DIR='" +
                                 (root / "build").string() + "' QUILLFEN_JOBS=1 bash scripts/run " + command +
                                 " >/dev/null 2>&1";
        return std::system(line.c_str());
    }

    // The configure calls (cmake -S ...) recorded so far.
    std::vector<std::string> Configures() {
        std::ifstream in(root / "record");
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("cmake -S", 0) == 0) found.push_back(line);
        return found;
    }
};

TEST_F(RunScriptTest, TestAfterPlayInTheSameBuildFolderTurnsTheTestsAndBenchmarksBackOn) {
    ASSERT_EQ(Run("play"), 0);
    ASSERT_EQ(Run("test"), 0);
    const std::vector<std::string> configures = Configures();
    ASSERT_EQ(configures.size(), 2u);
    EXPECT_NE(configures[0].find("-DQUILLFEN_BUILD_TESTS=OFF"), std::string::npos) << configures[0];
    EXPECT_NE(configures[1].find("-DQUILLFEN_BUILD_TESTS=ON"), std::string::npos) << configures[1];
    EXPECT_NE(configures[1].find("-DQUILLFEN_BUILD_BENCH=ON"), std::string::npos) << configures[1];
}

}  // namespace
