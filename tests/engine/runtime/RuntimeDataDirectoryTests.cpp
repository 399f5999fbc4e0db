// A runtime's data directory: the preferences store it plays with, and a run refused rather than played
// without its saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Exception.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"

namespace {

namespace fs = std::filesystem;

// Constructs runtimes on a temporary data directory and checks what becomes of the files in it.
// Startup is not called in these tests: the constructor already opens the preferences store, and
// that is where a refused run throws. Each test works below its own root folder, created in SetUp
// and removed with everything in it in TearDown.
class RuntimeDataDirectoryTest : public ::testing::Test {
protected:
    // The random number in the name keeps test processes running at the same time out of each
    // other's folder.
    fs::path root =
        fs::temp_directory_path() / ("quillfen-runtime-data-" + std::to_string(std::random_device{}()));
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }

    static Engine::RuntimeOptions Options(const fs::path& dataDirectory) {
        Engine::RuntimeOptions options;
        // With hooks and first scene off, the data directory is the only thing these runs depend
        // on.
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        options.dataDirectory = dataDirectory;
        return options;
    }
};

TEST_F(RuntimeDataDirectoryTest, ARunPlaysWithTheStoreOfItsDataDirectory) {
    {
        Engine::Runtime runtime(Options(root / "data"));
        EXPECT_TRUE(Engine::Prefs::Store().IsPersistent());
        Engine::Prefs::SetInt("level", 3);
    }
    // Opened after the block above has destroyed the runtime, so the value read here comes from
    // the file.
    Engine::PrefsStore store(root / "data" / "prefs.sqlite");
    EXPECT_EQ(store.GetInt("level"), 3);
}

TEST_F(RuntimeDataDirectoryTest, ARunWhoseStoreCannotBeUsedRefusesToStartInsteadOfPlayingWithoutSaves) {
    // A directory where the store's file should be: it cannot be opened nor moved aside.
    const fs::path data = root / "data";
    fs::create_directories(data / "prefs.sqlite");
    Engine::LogCapture capture;
    try {
        Engine::Runtime runtime(Options(data));
        // Reached only if the constructor did not throw; FAIL also leaves the test.
        FAIL() << "the runtime started";
    } catch (const Engine::Exception& e) {
        // rfind with position 0 can match only at the start, so the message has to begin with this
        // text.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "cannot use the preferences store " + (data / "prefs.sqlite").string(), 0),
                  0u)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("not starting, so that no progress is lost"), std::string::npos);
    }
    // The refused run left nothing behind that would stop the next one.
    fs::remove(data / "prefs.sqlite");
    Engine::Runtime runtime(Options(data));
    EXPECT_TRUE(Engine::Prefs::Store().IsPersistent());
}

TEST_F(RuntimeDataDirectoryTest, FilesOfTheDataDirectoryThatAreLinksAreNeverWrittenThrough) {
    struct Case {
        const char* file;
        bool starts;
        const char* error;
    };
    const Case cases[] = {
        {"quillfen.log", true, " is a symbolic link; the log is not written through it"},
        {"prefs.sqlite", false, "it is a symbolic link, never written through"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path data = root / c.file / "data";
        const fs::path target = root / c.file / "target";
        fs::create_directories(data);
        std::ofstream(target) << "someone else's file";
        fs::create_symlink(target, data / c.file);
        Engine::LogCapture capture;
        try {
            Engine::Runtime runtime(Options(data));
            // Runs only when construction succeeded, as the catch block runs only when it failed,
            // so starts is checked either way.
            EXPECT_TRUE(c.starts);
            // Gives the log something to write, which would change the target if the link were
            // followed.
            Engine::Log::Info("a line for the log");
        } catch (const Engine::Exception& e) {
            EXPECT_FALSE(c.starts) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Holds for both cases: the error is logged exactly once, whether the run starts or
        // refuses.
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error, c.error), 1u);
        std::ifstream in(target);
        // Reads the whole target after the runtime has gone, so output written as late as its
        // shutdown would show too.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's file");
    }
}

}  // namespace
