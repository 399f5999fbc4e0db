/*
 * Declares the `sim` command line and plays the requested number of levels through PlayLevels,
 * printing a line for each reported run and a closing summary. Parsing fills SimOptions, and
 * RunSim copies it with the two directories into the play options. The number of successes decides
 * the return value.
 */
#include "app/SimCommand.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "app/LevelPlayer.h"
#include "engine/core/Text.h"

namespace App {

namespace {

// A finite number above 0 (CLI11's positive-number check lets NaN through).
CLI::Validator PositiveSeconds() {
    // By CLI11's convention a validator returns an empty string to accept and an error message to
    // refuse.
    return CLI::Validator(
        [](std::string& text) {
            char* end = nullptr;
            // strtod stops at the first character it cannot use, so `12s` leaves `end` on the `s`
            // and is refused. It does parse `inf` and `nan`, hence the finite check; NaN would
            // slip past `value <= 0`, which is false for it.
            const double value = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0)
                return "must be a number of seconds above 0, not " + text;
            return std::string();
        },
        "SECONDS>0");
}

}  // namespace

// The options are bound by reference, so `options` must stay alive until parsing is done.
CLI::App* AddSimCommand(CLI::App& app, SimOptions& options) {
    auto* sim = app.add_subcommand("sim", "Play levels headless with the autopilot");
    sim->add_option("--levels", options.levels, "How many levels to play")->check(CLI::PositiveNumber);
    sim->add_option("--seed", options.seed, "Seed of the global random generator");
    sim->add_option("--max-level-seconds", options.maxLevelSeconds,
                    "Game seconds a level may take; a level over it is a timeout and is played again")
        ->check(PositiveSeconds());
    sim->add_option("--attribution-conversion-data", options.conversionData,
                    "Conversion data the attribution service delivers once started");
    return sim;
}

int RunSim(const SimOptions& options, const std::filesystem::path& dataDir,
           const std::filesystem::path& assets, std::ostream& out, std::ostream& err) {
    HeadlessPlayOptions play;
    play.levels = options.levels;
    play.seed = options.seed;
    play.maxLevelSeconds = options.maxLevelSeconds;
    play.conversionData = options.conversionData;
    play.dataDirectory = dataDir;
    play.assetRoots = {assets};
    int succeeded = 0;
    const auto outcome = PlayLevels(
        play,
        [&](const LevelRun& run) {
            out << fmt::format("level {} virtual {} type {} result {} rank {}/{} seconds {:.1f}\n", run.index,
                               run.virtualIndex, Engine::ToText(run.levelType),
                               run.success ? "success" : "timeout", run.place, run.characters, run.seconds)
                << std::flush;
            if (run.success) ++succeeded;
        },
        err);
    // Leaves before the summary; the lines of levels already played have been flushed and stay.
    if (outcome == PlayOutcome::LoadFailed) return 1;
    out << fmt::format("levels {} succeeded {}\n", options.levels, succeeded);
    return succeeded == options.levels ? 0 : 1;
}

}  // namespace App
