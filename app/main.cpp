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
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace {

// Until the desktop window exists, `play` runs start-up headless for a few seconds. A signal ends the
// run early the way a closed window would: the runtime shuts down normally.
int RunHeadless(const std::filesystem::path& dataDir, const std::filesystem::path& assets, double seconds) {
    Engine::RuntimeOptions options;
    options.dataDirectory = dataDir;
    options.assetRoots = {assets};
    Engine::Runtime runtime(options);
    runtime.Startup();
    runtime.RunUntil([] { return App::ShutdownRequested(); }, seconds);
    Engine::Log::Info("Ran {} frames headless", runtime.clock().frameCount);
    runtime.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quillfen: race your rivals over the islands"};
    app.require_subcommand(1);
    app.fallthrough();
    std::string dataDir;
    std::string assets;
    app.add_option("--data-dir", dataDir, "Folder for saves, preferences and logs");
    app.add_option("--assets", assets, "Folder of the authored data (default: the shipped assets)");

    auto* play = app.add_subcommand("play", "Start the game");
    double seconds = 3.0;
    play->add_option("--seconds", seconds, "How long the headless start-up runs");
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
            std::cout << "No display available: running start-up headless for " << seconds << " seconds.\n";
            return RunHeadless(dir, assetRoot, seconds);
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
