// The `screenshot` command: plays a level with the autopilot in an off-screen window on a fixed clock and
// saves the last frame; or, with `splash`, saves a frame of the splash screen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace App {

struct ScreenshotOptions {
    std::string out;
    double seconds = 2.0;      // game seconds of play before the picture
    std::optional<int> level;  // the level's index in the level database; else the one start-up loads
    std::string window = "540x960";
    bool pause = false;   // open the pause menu before the picture
    bool idle = false;    // leave the joystick alone instead of playing with the autopilot
    bool splash = false;  // picture the splash screen `seconds` after start instead of a level
    CLI::App* command = nullptr;
};

void AddScreenshotCommand(CLI::App& app, ScreenshotOptions& options);
// Returns the exit code: 2 for a malformed size or a level outside the database, 3 when no display is
// available, 1 when it cannot draw or no level comes into play.
int RunScreenshotCommand(const ScreenshotOptions& options, const std::filesystem::path& dataDir,
                         const std::filesystem::path& assets);

}  // namespace App
