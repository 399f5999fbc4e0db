/*
 * Registers the play subcommand and runs it, in a window or headless. Parsing writes straight into
 * the caller's PlayOptions, so that object must outlive the CLI app's parse, and RunPlayCommand
 * should read it only afterwards. The value returned by whichever run is chosen is passed back
 * unchanged.
 */
#include "app/desktop/PlayCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/SimCommand.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/Window.h"

namespace App {

void AddPlayCommand(CLI::App& app, PlayOptions& options) {
    options.command =
        app.add_subcommand("play", "Start the game (without a display: one level headless, as sim)");
    options.command->add_option("--window", options.window, "Window size, WxH");
    options.command->add_flag("--fullscreen", options.fullscreen, "Fill the screen");
}

int RunPlayCommand(const PlayOptions& options, const std::filesystem::path& dataDir,
                   const std::filesystem::path& assets) {
    // The window size and the fullscreen flag matter on this branch only.
    if (Desktop::Window::DisplayAvailable())
        return Desktop::RunDesktopPlay(dataDir, assets, options.window, options.fullscreen);
    // The same run as `quillfen sim --levels 1`, so that a machine without a screen still plays.
    std::cout << "No display available: playing one level headless with the autopilot instead "
                 "(quillfen sim --levels 1).\n"
              << std::flush;
    SimOptions oneLevel;
    oneLevel.levels = 1;
    return RunSim(oneLevel, dataDir, assets, std::cout, std::cerr);
}

}  // namespace App
