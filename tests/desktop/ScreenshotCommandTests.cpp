// `quillfen screenshot` end to end: the real program starts the shipped game off screen and saves a PNG
// of the requested size that shows a picture, not one flat colour; bad sizes are refused.
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/desktop/Window.h"

namespace {

namespace fs = std::filesystem;

int RunQuillfen(const std::string& arguments) {
    const std::string command =
        std::string("\"") + QUILLFEN_EXECUTABLE + "\" " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScreenshotCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quillfen-shot-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ScreenshotCommand, SavesAPictureOfTheGameAtTheRequestedSize) {
    if (!App::Desktop::Window::DisplayAvailable())
        GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
    const fs::path out = dir / "shot.png";
    ASSERT_EQ(RunQuillfen("screenshot --data-dir \"" + (dir / "data").string() + "\" --out \"" +
                          out.string() + "\" --seconds 1.5 --window 270x480"),
              0);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(out.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    std::map<int, int> colours;
    for (int i = 0; i < w * h; ++i)
        ++colours[(pixels[i * 3] << 16) | (pixels[i * 3 + 1] << 8) | pixels[i * 3 + 2]];
    stbi_image_free(pixels);
    int largest = 0;
    for (const auto& [colour, count] : colours) largest = std::max(largest, count);
    EXPECT_GE(colours.size(), 16u) << "too few colours for a drawn scene";
    EXPECT_LT(largest, w * h * 9 / 10) << "one colour covers nine tenths of the picture";
}

TEST_F(ScreenshotCommand, RefusesAMalformedSizeWithoutWritingAFile) {
    const fs::path out = dir / "never.png";
    EXPECT_EQ(RunQuillfen("screenshot --out \"" + out.string() + "\" --window 12by7"), 2);
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
