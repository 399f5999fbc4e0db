// `quillfen play [--window WxH] [--fullscreen]`: the game in a window; without a display, one level played
// headless with the autopilot, as `quillfen sim --levels 1`.
#pragma once

#include <filesystem>
#include <string>

namespace CLI {
class App;
}

namespace App {

struct PlayOptions {
    std::string window = "540x960";
    bool fullscreen = false;
    CLI::App* command = nullptr;
};

void AddPlayCommand(CLI::App& app, PlayOptions& options);
int RunPlayCommand(const PlayOptions& options, const std::filesystem::path& dataDir,
                   const std::filesystem::path& assets);

}  // namespace App
