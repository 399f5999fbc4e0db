// `quillfen levels validate`: loads every level of the level database and checks each one's invariants.
// `quillfen levels generate`: writes a new level template from a seed and a difficulty.
// `quillfen levels report`: how every shipped level plays (see LevelsReport.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/levelgen/LevelLayout.h"

namespace CLI {
class App;
}

namespace App {

struct LevelsCommand {
    CLI::App* command = nullptr;
    CLI::App* validate = nullptr;
    CLI::App* generate = nullptr;
    CLI::App* report = nullptr;
    int reportSeeds = 5;
    std::uint32_t seed = 1;
    double difficulty = 0.5;
    std::string out;
    LevelGen::LevelStyle style = LevelGen::LevelStyle::Normal;
    int playSeeds = 3;
};

void AddLevelsCommand(CLI::App& app, LevelsCommand& levels);
// 0 when every level holds; otherwise one line per fault on `out` and 1.
int RunLevelsValidate(const std::filesystem::path& dataDir, const std::filesystem::path& assets,
                      std::ostream& out);

// 0 when a candidate held every invariant and was written to `levels.out`; each rejected candidate and
// the written level's figures are lines on `out`.
int RunLevelsGenerate(const LevelsCommand& levels, const std::filesystem::path& assets, std::ostream& out);

}  // namespace App
