// `quillfen sim`: runs the whole start-up headless at full speed and plays levels with the autopilot,
// pressing Next on the success menu between levels; one result line per level, then a summary.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/LevelPlayer.h"

namespace CLI {
class App;
}

namespace App {

struct SimOptions {
    int levels = 1;
    int seed = 0;
    double maxLevelSeconds = kLevelTimeLimitSeconds;
    std::string conversionData;  // delivered once to the attribution service when not empty
};

CLI::App* AddSimCommand(CLI::App& app, SimOptions& options);
// 0 only when every level ended on the success menu within its time. A level that times out is reported
// and the run goes on (the same level again, as it was not completed). A level that does not come into
// play (its data failed to load: the error lines go to `err`) ends the run with 1 at once.
int RunSim(const SimOptions& options, const std::filesystem::path& dataDir,
           const std::filesystem::path& assets, std::ostream& out, std::ostream& err);

}  // namespace App
