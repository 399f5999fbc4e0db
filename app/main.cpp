// The quillfen program: `play` opens the game, `sim` plays levels headless, `levels validate`
// checks the shipped levels, `prefs` reads the stored preferences, `analytics` prints the analytics outbox.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/AnalyticsCommand.h"
#include "app/DataDirectory.h"
#include "app/LevelsCommand.h"
#include "app/PrefsCommand.h"
#include "app/ShutdownSignal.h"
#include "app/SimCommand.h"
#include "app/desktop/DesktopGame.h"
#include "app/desktop/ScreenshotCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Quillfen: race your rivals over the islands"};
    app.require_subcommand(1);
    app.fallthrough();
    std::string dataDir;
    std::string assets;
    app.add_option("--data-dir", dataDir, "Folder for saves, preferences and logs");
    app.add_option("--assets", assets, "Folder of the authored data (default: the shipped assets)");

    auto* play = app.add_subcommand("play", "Start the game (without a display: one level headless, as sim)");
    std::string windowSize = "540x960";
    bool fullscreen = false;
    play->add_option("--window", windowSize, "Window size, WxH");
    play->add_flag("--fullscreen", fullscreen, "Fill the screen");
    App::ScreenshotOptions screenshot;
    App::AddScreenshotCommand(app, screenshot);
    App::SimOptions simOptions;
    auto* sim = App::AddSimCommand(app, simOptions);
    App::LevelsCommand levels;
    App::AddLevelsCommand(app, levels);
    App::PrefsCommand prefs;
    App::AddPrefsCommand(app, prefs);
    auto* analytics = App::AddAnalyticsCommand(app);

    CLI11_PARSE(app, argc, argv);
    App::InstallShutdownSignals();
    auto dir = App::ResolveDataDirectory(dataDir);
    std::filesystem::path assetRoot = assets.empty() ? App::AssetRoot() : std::filesystem::path(assets);
    try {
        if (play->parsed() && App::Desktop::Window::DisplayAvailable()) {
            return App::Desktop::RunDesktopPlay(dir, assetRoot, windowSize, fullscreen);
        }
        if (screenshot.command->parsed()) return App::RunScreenshotCommand(screenshot, dir, assetRoot);
        if (play->parsed()) {
            // The same run as `quillfen sim --levels 1`, so that a machine without a screen still plays.
            std::cout << "No display available: playing one level headless with the autopilot instead "
                         "(quillfen sim --levels 1).\n"
                      << std::flush;
            App::SimOptions oneLevel;
            oneLevel.levels = 1;
            return App::RunSim(oneLevel, dir, assetRoot, std::cout, std::cerr);
        }
        if (sim->parsed()) return App::RunSim(simOptions, dir, assetRoot, std::cout, std::cerr);
        if (levels.validate->parsed()) return App::RunLevelsValidate(dir, assetRoot, std::cout);
        if (prefs.command->parsed()) return App::RunPrefsCommand(prefs, dir, std::cout);
        if (analytics->parsed()) return App::RunAnalyticsCommand(dir, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "quillfen: " << e.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
