// `quillfen screenshot` end to end: the real program starts the shipped game off screen and saves a PNG
// of the requested size that shows a picture, not one flat colour; a level played for 20 seconds shows
// water, island ground and the characters in their colours; the splash screen shows its logo model; bad
// sizes and levels are refused.
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/WaterSurface.h"
#include "app/desktop/Window.h"
#include "engine/model/ModelReader.h"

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

struct Rgb {
    float r, g, b;
};

// The base colour of a shipped material.
Rgb MaterialColour(const std::string& name) {
    const fs::path file = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets" /
                          "Materials" / (name + ".json");
    std::ifstream in(file);
    const auto json = nlohmann::json::parse(in);
    for (const auto& colour : json["fields"]["colors"])
        if (colour["name"] == "_BaseColor") {
            const auto& v = colour["value"];
            return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        }
    ADD_FAILURE() << name << " has no _BaseColor";
    return {0, 0, 0};
}

// The base colour of material `material` in a shipped model.
Rgb ModelMaterialColour(const std::string& model, const std::string& material) {
    const fs::path file =
        fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "Models" / model;
    // Held here: a range over a member of the returned temporary would outlive it.
    const auto read = Engine::ReadModelFile(file, model);
    for (const auto& m : read->materials)
        if (m.name == material) return {m.baseColor.r, m.baseColor.g, m.baseColor.b};
    ADD_FAILURE() << model << " has no material " << material;
    return {0, 0, 0};
}

// Whether a pixel shows `base` under some light: the same hue and saturation (its share of each channel
// within a small tolerance for the light's tint) at a brightness between deep shade and strong light.
bool ShowsColour(const unsigned char* p, Rgb base) {
    const float sum = static_cast<float>(p[0] + p[1] + p[2]);
    const float baseSum = base.r + base.g + base.b;
    if (sum < 30 || p[0] == 255 || p[1] == 255 || p[2] == 255) return false;
    const float brightness = sum / (255 * baseSum);
    if (brightness < 0.3f || brightness > 1.6f) return false;
    constexpr float tolerance = 0.02f;
    return std::abs(p[0] / sum - base.r / baseSum) <= tolerance &&
           std::abs(p[1] / sum - base.g / baseSum) <= tolerance &&
           std::abs(p[2] / sum - base.b / baseSum) <= tolerance;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    int Count(Rgb base) const {
        int n = 0;
        for (int i = 0; i < w * h; ++i) n += ShowsColour(&rgb[static_cast<size_t>(i) * 3], base);
        return n;
    }
};

std::unique_ptr<Picture> Load(const fs::path& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
    if (!pixels) return nullptr;
    auto picture = std::make_unique<Picture>();
    picture->w = w;
    picture->h = h;
    picture->rgb.assign(pixels, pixels + static_cast<size_t>(w) * h * 3);
    stbi_image_free(pixels);
    return picture;
}

TEST_F(ScreenshotCommand, TwentySecondsOfPlayShowWaterIslandGroundAndTheCharacters) {
    if (!App::Desktop::Window::DisplayAvailable())
        GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
    // Level 2 has islands, bridges and rivals; whether the autopilot is still on its way or already on the
    // podium after 20 seconds, the scene is in view (the level-end screen only writes over its top).
    const fs::path out = dir / "play.png";
    ASSERT_EQ(RunQuillfen("screenshot --data-dir \"" + (dir / "data").string() + "\" --out \"" +
                          out.string() + "\" --level 2 --seconds 20"),
              0);
    const auto picture = Load(out);
    ASSERT_TRUE(picture) << "not a readable PNG";
    const int all = picture->w * picture->h;
    const auto water = App::Desktop::WaterColor;
    const int waterPixels = picture->Count({water.r, water.g, water.b});
    const int islandPixels = picture->Count(ModelMaterialColour("IslandTile.glb", "Grass"));
    int characterPixels = 0;
    for (const char* body :
         {"PlayerBody", "RivalRed", "RivalOrange", "RivalPurple", "RivalYellow", "RivalPink"})
        characterPixels += picture->Count(MaterialColour(body));
    EXPECT_GT(waterPixels, all / 20) << "water";
    EXPECT_GT(islandPixels, all / 20) << "island ground";
    EXPECT_GT(characterPixels, 100) << "the characters' bodies";
    std::map<int, int> colours;
    for (int i = 0; i < all; ++i) {
        const unsigned char* p = &picture->rgb[static_cast<size_t>(i) * 3];
        ++colours[(p[0] << 16) | (p[1] << 8) | p[2]];
    }
    int largest = 0;
    for (const auto& [colour, count] : colours) largest = std::max(largest, count);
    // A flat-shaded island top seen from close by is one colour; it still leaves room for the rest.
    EXPECT_LT(largest, all * 3 / 4) << "one colour covers three quarters of the picture";
}

TEST_F(ScreenshotCommand, HalfwayThroughTheSplashTheLogoModelShowsItsIslandAndLettersOverTheBackground) {
    if (!App::Desktop::Window::DisplayAvailable())
        GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
    for (const char* size : {"540x960", "1280x720"}) {
        SCOPED_TRACE(size);
        const fs::path out = dir / (std::string("splash-") + size + ".png");
        ASSERT_EQ(RunQuillfen("screenshot --data-dir \"" + (dir / "data").string() + "\" --out \"" +
                              out.string() + "\" --splash --seconds 1.5 --window " + size),
                  0);
        const auto picture = Load(out);
        ASSERT_TRUE(picture) << "not a readable PNG";
        const int all = picture->w * picture->h;
        const int letters = picture->Count(ModelMaterialColour("Logo.glb", "Letter0")) +
                            picture->Count(ModelMaterialColour("Logo.glb", "Letter1"));
        EXPECT_GT(letters, all / 200) << "the letters";
        EXPECT_GT(picture->Count(ModelMaterialColour("Logo.glb", "Grass")), all / 400) << "the island";
        const auto water = App::Desktop::WaterColor;
        EXPECT_LT(picture->Count({water.r, water.g, water.b}), all / 100) << "the sea is out of view";
    }
}

TEST_F(ScreenshotCommand, RefusesAMalformedSizeOrALevelOutsideTheDatabaseWithoutWritingAFile) {
    const fs::path out = dir / "never.png";
    EXPECT_EQ(RunQuillfen("screenshot --out \"" + out.string() + "\" --window 12by7"), 2);
    EXPECT_FALSE(fs::exists(out));
    if (!App::Desktop::Window::DisplayAvailable()) return;
    for (const char* level : {"-1", "99"}) {
        EXPECT_EQ(RunQuillfen("screenshot --data-dir \"" + (dir / "data").string() + "\" --out \"" +
                              out.string() + "\" --level " + level),
                  2)
            << level;
        EXPECT_FALSE(fs::exists(out)) << level;
    }
}

}  // namespace
