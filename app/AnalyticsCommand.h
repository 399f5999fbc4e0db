// `quillfen analytics`: prints the progression events waiting in the analytics outbox of the data
// directory, one a line, as "<Status> <name>" (for example "Start level_001").
#pragma once

#include <filesystem>
#include <iosfwd>

namespace CLI {
class App;
}

namespace App {

// Adds the subcommand to the program's command line; returns it, to test whether it was given.
CLI::App* AddAnalyticsCommand(CLI::App& app);
// Prints the outbox of `dataDir` to `out`; problems go to `err`. 0 also when nothing was recorded yet.
int RunAnalyticsCommand(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

}  // namespace App
