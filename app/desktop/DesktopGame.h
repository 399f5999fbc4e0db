// The desktop run of the game: a window, the runtime on its real clock, input from SDL, and the scene and
// UI drawn after each frame, until the window closes, the game quits or a signal arrives.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/desktop/Window.h"

namespace App::Desktop {

struct DesktopRunOptions {
    std::filesystem::path dataDirectory;
    std::filesystem::path assetRoot;
    WindowOptions window;
    std::optional<double> seconds;                    // stop after this much real time
    std::optional<std::filesystem::path> screenshot;  // saved from the last frame before stopping
};

// Parses "WxH" (e.g. "1280x720"); nullopt when malformed or not positive.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

// Runs the game in a window. Returns the process exit code; 1 when the window cannot be opened.
int RunDesktop(const DesktopRunOptions& options);
// `play` in a window of the given "WxH" size; throws std::invalid_argument for a malformed size.
int RunDesktopPlay(const std::filesystem::path& dataDir, const std::filesystem::path& assets,
                   const std::string& windowSize, bool fullscreen);

}  // namespace App::Desktop
