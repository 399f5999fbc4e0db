/*
 * Declares the `levels` subcommands and carries out two of them, validation and generation.
 * Validation starts a headless runtime, gathers faults as text from the start-up log, the level
 * database and each instantiated level, and prints them after the runtime has shut down.
 * Generation passes the parsed seed, difficulty, style and name to the level generator and writes
 * the accepted document to a file. Both return 0 on success and 1 otherwise, and both put their
 * messages on the stream the caller gives.
 */
#include "app/LevelsCommand.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <fstream>
#include <map>
#include <ostream>

#include "app/LevelValidator.h"
#include "app/levelgen/LevelGenerator.h"
#include "engine/core/Text.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/databases/ILevelDatabase.h"
#include "framework/levels/records/PrefabLevel.h"

namespace App {

namespace LM = Quillfen::Vessant::Common::LevelManagement;

// CLI11 keeps references to the fields of `levels` and fills them while parsing, so `levels` must
// outlive the parse of `app`. A field whose option is absent keeps the default from the struct.
void AddLevelsCommand(CLI::App& app, LevelsCommand& levels) {
    levels.command = app.add_subcommand("levels", "Work with the shipped levels");
    // A bare `levels` fails to parse: one action has to follow.
    levels.command->require_subcommand(1);
    levels.validate = levels.command->add_subcommand("validate", "Check every level of the level database");
    levels.generate = levels.command->add_subcommand("generate", "Write a new level template");
    levels.generate->add_option("--seed", levels.seed, "Seed of the level");
    levels.generate->add_option("--difficulty", levels.difficulty, "From 0 (easiest) to 1 (hardest)")
        ->check(CLI::Range(0.0, 1.0));
    levels.generate->add_option("--out", levels.out, "The level template file to write")->required();
    levels.report = levels.command->add_subcommand(
        "report", "Play every shipped level headless and print the difficulty curve");
    levels.report->add_option("--seeds", levels.reportSeeds, "Seeds of play per level")
        ->check(CLI::PositiveNumber);
    // The transformer replaces a listed word with its enum value before `style` is set, and text
    // that matches no entry is a parse error.
    levels.generate
        ->add_option("--style", levels.style,
                     "normal, trees (a bonus grove without rivals) or bridge-race (one long bridge)")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, LevelGen::LevelStyle>{{"normal", LevelGen::LevelStyle::Normal},
                                                        {"trees", LevelGen::LevelStyle::TreeBonus},
                                                        {"bridge-race", LevelGen::LevelStyle::BridgeRace}}));
    levels.generate
        ->add_option("--play-seeds", levels.playSeeds, "How many seeds of play the autopilot must win")
        ->check(CLI::PositiveNumber);
}

namespace {

// Modules come up as at every start, but no scene is loaded and no preference is touched.
Engine::RuntimeOptions HeadlessOptions(const std::filesystem::path& assets) {
    Engine::RuntimeOptions options;
    options.assetRoots = {assets};
    options.loadFirstScene = false;
    return options;
}

}  // namespace

int RunLevelsValidate(const std::filesystem::path& dataDir, const std::filesystem::path& assets,
                      std::ostream& out) {
    // The database checks itself at start-up; validation runs on a store kept in memory.
    Engine::Runtime runtime(HeadlessOptions(assets));
    // Created before Startup, since a capture that began later would miss the errors logged while
    // the modules come up.
    Engine::LogCapture errors;
    runtime.Startup();
    std::vector<std::string> faults;
    // Read before any level is instantiated, so the "start-up" prefix holds for each of these
    // lines.
    for (const auto& text : errors.Texts(Engine::LogLevel::Error)) faults.push_back("start-up: " + text);
    LM::LevelServiceLocator* locator = nullptr;
    try {
        locator = LM::LevelServiceLocator::Instance();
    } catch (const std::exception&) {
        // Start-up stopped before the level services registered; its error lines are the faults.
    }
    auto* database = locator ? locator->ActiveDatabase() : nullptr;
    if (!database) faults.push_back("start-up: no level database is registered");
    // Without a database the count is 0, which skips both loops below and leaves the start-up
    // faults as the whole result.
    const int count = database ? database->LevelCount() : 0;
    if (database && count == 0) faults.push_back("the level database lists no level");
    // One level of another type than Tutorial is enough; once it is found, the short circuit stops
    // reading further items.
    bool playable = false;
    for (int i = 0; i < count; ++i)
        playable = playable || database->Item(i).LevelType() != LM::Levels::LevelType::Tutorial;
    // Tutorials are skipped once the whole list has been completed: then nothing would be left to load.
    if (count > 0 && !playable)
        faults.push_back(
            "the level database holds only Tutorial levels: after the first complete play-through no level "
            "could be loaded");
    for (int i = 0; i < count; ++i) {
        const auto* level = dynamic_cast<const LM::Levels::PrefabLevel*>(&database->Item(i));
        const std::string name = fmt::format("level {}", i);
        // A record of another class, or one without a template, has nothing to instantiate. Its
        // fault carries the bare index, because the longer label below takes its path from the
        // template.
        if (!level || !level->Prefab()) {
            faults.push_back(name + ": no level template");
            continue;
        }
        const std::string label = fmt::format("level {} ({})", i, level->Prefab()->path());
        // The data may hold any number; only the members mean something to the loader.
        if (Engine::EnumName(level->LevelType()).empty())
            faults.push_back(fmt::format("{}: the level type {} is none of Normal, Tutorial, Bonus", label,
                                         Engine::ToText(level->LevelType())));
        // Caught per level, so a template that throws costs one fault line and the levels after it
        // are still checked.
        try {
            auto& root = Engine::Instantiate(*level->Prefab());
            for (auto& fault : ValidateLevel(root, label)) faults.push_back(std::move(fault));
            Engine::DestroyImmediate(root);
        } catch (const std::exception& e) {
            faults.push_back(label + ": " + e.what());
        }
    }
    // The faults are plain strings by now, so they can be printed after the runtime and its levels
    // are gone.
    runtime.Shutdown();
    for (const auto& fault : faults) out << fault << '\n';
    if (faults.empty()) out << fmt::format("{} levels checked, no faults\n", count);
    return faults.empty() ? 0 : 1;
}

int RunLevelsGenerate(const LevelsCommand& levels, const std::filesystem::path& assets, std::ostream& out) {
    // The level is named after the output file: `out/Meadow.json` gives `Meadow`.
    const std::string name = std::filesystem::path(levels.out).stem().string();
    const auto level = LevelGen::GenerateAndPlayLevel({levels.seed, levels.difficulty, levels.style, name},
                                                      assets, out, levels.playSeeds);
    // Checked before the output stream is opened, because opening truncates: a failed generation
    // leaves an existing file at that path as it was.
    if (!level) {
        out << "no candidate held every invariant; nothing written\n";
        return 1;
    }
    std::ofstream file(levels.out, std::ios::binary | std::ios::trunc);
    file << level->document.dump(1) << '\n';
    // A failed open shows up here as well: it leaves the stream in a failed state, the write above
    // then does nothing, and the flush still reports failure. Flushing also brings out write
    // errors that buffering would hide until the stream closes.
    if (!file.flush()) {
        out << fmt::format("cannot write {}\n", levels.out);
        return 1;
    }
    out << fmt::format("{}: {}; {}\n", levels.out, LevelGen::Describe(level->layout),
                       LevelGen::Describe(level->figures));
    return 0;
}

}  // namespace App
