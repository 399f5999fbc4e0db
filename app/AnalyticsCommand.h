// `quillfen analytics`: prints the events of the analytics outbox of the data directory, one a line with
// its state ("Start level_001 (pending)", "session start (sent)"), then the last send error if there was
// one. `quillfen analytics flush` sends what is pending to the collector now and says what happened.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace CLI {
class App;
}

namespace App {

struct AnalyticsCommand {
    CLI::App* command = nullptr;
    CLI::App* flush = nullptr;
};

// Adds the subcommand and its `flush` action to the program's command line.
void AddAnalyticsCommand(CLI::App& app, AnalyticsCommand& analytics);
// Lists the outbox, or flushes it when `flush` was given. Problems go to `err`. Listing returns 0 also
// when nothing was recorded yet; flushing returns 0 only when nothing is left pending.
int RunAnalyticsCommand(const AnalyticsCommand& analytics, const std::filesystem::path& dataDir,
                        std::ostream& out, std::ostream& err);
// The listing alone.
int RunAnalyticsList(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);
// The flush alone.
int RunAnalyticsFlush(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

}  // namespace App
