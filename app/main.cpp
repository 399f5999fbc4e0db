// The quillfen program: `play` opens the game, `sim` plays levels headless, `levels validate` checks the
// shipped levels and `levels generate` writes a new one, `prefs` reads the stored preferences, `analytics`
// prints the analytics outbox (`analytics flush` sends it), `screenshot` saves a frame of a level played
// off screen.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include "app/AnalyticsCommand.h"
#include "app/CoreDumps.h"
#include "app/DataDirectory.h"
#include "app/LevelsCommand.h"
#include "app/LevelsReport.h"
#include "app/PrefsCommand.h"
#include "app/ShutdownSignal.h"
#include "app/SimCommand.h"
#include "app/desktop/PlayCommand.h"
#include "app/desktop/ScreenshotCommand.h"
#include "engine/runtime/Application.h"

namespace {

// What every command runs with once the command line is read.
struct CommandContext {
    std::filesystem::path dataDir;
    std::filesystem::path assets;
};

// One row of the command table: the subcommand as parsed, and what runs when it was given.
struct Command {
    CLI::App* parsed;
    std::function<int(const CommandContext&)> run;
};

}  // namespace

int main(int argc, char** argv) {
    if (Engine::Application::CompiledBuildKind() == Engine::BuildKind::Release) App::DisableCoreDumps();
    CLI::App app{"Quillfen: race your rivals over the islands"};
    app.require_subcommand(1);
    app.fallthrough();
    std::string dataDir;
    std::string assets;
    app.add_option("--data-dir", dataDir, "Folder for saves, preferences and logs");
    app.add_option("--assets", assets, "Folder of the authored data (default: the shipped assets)");

    App::PlayOptions play;
    App::AddPlayCommand(app, play);
    App::ScreenshotOptions screenshot;
    App::AddScreenshotCommand(app, screenshot);
    App::SimOptions sim;
    CLI::App* simCommand = App::AddSimCommand(app, sim);
    App::LevelsCommand levels;
    App::AddLevelsCommand(app, levels);
    App::PrefsCommand prefs;
    App::AddPrefsCommand(app, prefs);
    App::AnalyticsCommand analytics;
    App::AddAnalyticsCommand(app, analytics);

    const std::vector<Command> commands = {
        {play.command,
         [&](const CommandContext& c) { return App::RunPlayCommand(play, c.dataDir, c.assets); }},
        {screenshot.command,
         [&](const CommandContext& c) { return App::RunScreenshotCommand(screenshot, c.dataDir, c.assets); }},
        {simCommand,
         [&](const CommandContext& c) {
             return App::RunSim(sim, c.dataDir, c.assets, std::cout, std::cerr);
         }},
        {levels.validate,
         [&](const CommandContext& c) { return App::RunLevelsValidate(c.dataDir, c.assets, std::cout); }},
        {levels.generate,
         [&](const CommandContext& c) { return App::RunLevelsGenerate(levels, c.assets, std::cout); }},
        {levels.report,
         [&](const CommandContext& c) {
             return App::RunLevelsReport(levels.reportSeeds, {c.assets}, std::cout);
         }},
        {prefs.command,
         [&](const CommandContext& c) { return App::RunPrefsCommand(prefs, c.dataDir, std::cout); }},
        {analytics.command,
         [&](const CommandContext& c) {
             return App::RunAnalyticsCommand(analytics, c.dataDir, std::cout, std::cerr);
         }},
    };

    CLI11_PARSE(app, argc, argv);
    App::InstallShutdownSignals();
    const CommandContext context{App::ResolveDataDirectory(dataDir),
                                 assets.empty() ? App::AssetRoot() : std::filesystem::path(assets)};
    try {
        for (const Command& command : commands)
            if (command.parsed->parsed()) return command.run(context);
    } catch (const std::exception& e) {
        std::cerr << "quillfen: " << e.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
