// The `screenshot` command: runs the game in an off-screen window for a while and saves the last frame.
#pragma once

#include <filesystem>
#include <string>

namespace CLI {
class App;
}

namespace App {

struct ScreenshotOptions {
    std::string out;
    double seconds = 2.0;
    std::string window = "540x960";
    CLI::App* command = nullptr;
};

void AddScreenshotCommand(CLI::App& app, ScreenshotOptions& options);
// Returns the exit code: 2 for a malformed size, 3 when no display is available, 1 when it cannot draw.
int RunScreenshotCommand(const ScreenshotOptions& options, const std::filesystem::path& dataDir,
                         const std::filesystem::path& assets);

}  // namespace App
