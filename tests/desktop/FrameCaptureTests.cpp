// Writing a captured frame as PNG: the file appears whole under its name, or not at all when the disk
// cannot take it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/desktop/FrameCapture.h"

namespace {

namespace fs = std::filesystem;

App::Desktop::Rgba8Image Noise(int size) {
    App::Desktop::Rgba8Image image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<size_t>(size) * size * 4);
    std::mt19937 random(7);
    for (auto& byte : image.pixels) byte = static_cast<unsigned char>(random());  // does not compress
    return image;
}

TEST(FrameCapture, APictureTheDiskCannotHoldIsReportedAndLeavesNoFileBehind) {
    const fs::path dir = fs::temp_directory_path() / ("quillfen-png-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "shot.png";
    // A child whose files may not grow past 4 KB stands in for a full disk.
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(App::Desktop::SavePng(Noise(64), file) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-off picture was reported as saved";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(dir));

    ASSERT_TRUE(App::Desktop::SavePng(Noise(64), file));  // without the limit it is written whole
    EXPECT_GT(fs::file_size(file), 4096u);
    fs::remove_all(dir);
}

}  // namespace
