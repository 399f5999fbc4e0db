// Plays one level alone headless with the autopilot: the run's level database lists only that level, so
// the whole game starts straight into it. The level generator plays its candidates this way and the
// levels report each shipped level.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelPlayer.h"

namespace App {

struct SingleLevel {
    std::string templatePath;                // the level template's asset path, "Levels/Meadow"
    std::optional<nlohmann::json> document;  // a template not among the assets, played under that path
    Quillfen::Vessant::Common::LevelManagement::Levels::LevelType levelType{};
};

// Plays the level once with the play seed `seed` on the asset roots; `run` holds the result when the level
// came into play.
PlayOutcome PlaySingleLevel(const SingleLevel& level, const std::vector<std::filesystem::path>& assetRoots,
                            int seed, LevelRun& run, std::ostream& err);

}  // namespace App
