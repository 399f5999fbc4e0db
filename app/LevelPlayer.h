// Plays the levels of the level database headless with the autopilot, as a person would: the whole
// start-up, then level after level, pressing Next on the success menu. `quillfen sim` prints what it
// reports; the level generator plays its candidates with it.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "framework/levels/records/LevelType.h"

namespace App {

// Game seconds a level may take before it counts as a timeout.
constexpr double kLevelTimeLimitSeconds = 240;

struct HeadlessPlayOptions {
    int levels = 1;
    int seed = 0;
    double maxLevelSeconds = kLevelTimeLimitSeconds;
    std::string conversionData;           // delivered once to the attribution service when not empty
    std::filesystem::path dataDirectory;  // empty: preferences kept in memory for this run only
    std::vector<std::filesystem::path> assetRoots;
};

// One level played to its end or its time limit.
struct LevelRun {
    int index = 0;
    int virtualIndex = 0;
    Quillfen::Vessant::Common::LevelManagement::Levels::LevelType levelType{};
    bool success = false;
    int place = 0;         // the player's place in the final ranking
    int characters = 0;    // the player and the level's rivals
    double seconds = 0;    // game time from play to the success menu (or the limit)
    int logsGathered = 0;  // logs the player picked up
};

// Means over the won plays of one level.
struct PlayFigures {
    int plays = 0;       // won plays
    int first = 0;       // of them finished first
    double seconds = 0;  // time to finish
    double place = 0;    // the player's place in the final ranking
    double logs = 0;     // logs the player picked up

    void Add(const LevelRun& won);
};

enum class PlayOutcome {
    Played,       // every level came into play (each may still have timed out)
    Interrupted,  // a shutdown was requested
    LoadFailed,   // a level did not come into play; the error lines went to `err`
};

// Calls `onLevel` after each level. A level that times out is reported and play goes on (the same level
// again, as it was not completed); one that does not come into play ends the run.
PlayOutcome PlayLevels(const HeadlessPlayOptions& options,
                       const std::function<void(const LevelRun&)>& onLevel, std::ostream& err);

}  // namespace App
