// The quillfen program: `play` opens the game, `sim` plays levels headless.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/DataDirectory.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace {

// Until the desktop window exists, `play` runs start-up headless for a few seconds.
int RunHeadless(const std::filesystem::path& dataDir, double seconds) {
    Engine::RuntimeOptions options;
    options.dataDirectory = dataDir;
    options.assetRoots = {App::AssetRoot()};
    Engine::Runtime runtime(options);
    runtime.Startup();
    runtime.RunFor(seconds);
    Engine::Log::Info("Ran {} frames headless", runtime.clock().frameCount);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quillfen: race your rivals over the islands"};
    app.require_subcommand(1);
    app.fallthrough();
    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Folder for saves, preferences and logs");

    auto* play = app.add_subcommand("play", "Start the game");
    double seconds = 3.0;
    play->add_option("--seconds", seconds, "How long the headless start-up runs");

    CLI11_PARSE(app, argc, argv);
    auto dir = App::ResolveDataDirectory(dataDir);
    if (play->parsed()) {
        std::cout << "No game window yet: running start-up headless for " << seconds << " seconds.\n";
        return RunHeadless(dir, seconds);
    }
    return EXIT_SUCCESS;
}
