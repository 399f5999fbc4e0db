// Registers and runs `quillfen screenshot --out FILE.png [--seconds T] [--window WxH]`.
#include "app/desktop/ScreenshotCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/desktop/DesktopGame.h"

namespace App {

void AddScreenshotCommand(CLI::App& app, ScreenshotOptions& options) {
    options.command = app.add_subcommand("screenshot", "Run the game off screen and save a frame as PNG");
    options.command->add_option("--out", options.out, "The PNG file to write")->required();
    options.command->add_option("--seconds", options.seconds, "How long the game runs before the picture");
    options.command->add_option("--window", options.window, "The picture's size, WxH");
}

int RunScreenshotCommand(const ScreenshotOptions& options, const std::filesystem::path& dataDir,
                         const std::filesystem::path& assets) {
    auto size = Desktop::ParseWindowSize(options.window);
    if (!size) {
        std::cerr << "quillfen: --window must look like 1280x720, not '" << options.window << "'\n";
        return 2;
    }
    if (!Desktop::Window::DisplayAvailable()) {
        std::cerr << "quillfen: no display is available for a screenshot (try xvfb-run)\n";
        return 3;
    }
    Desktop::DesktopRunOptions run;
    run.dataDirectory = dataDir;
    run.assetRoot = assets;
    run.window.width = size->first;
    run.window.height = size->second;
    run.window.hidden = true;
    run.seconds = options.seconds;
    run.screenshot = options.out;
    return Desktop::RunDesktop(run);
}

}  // namespace App
