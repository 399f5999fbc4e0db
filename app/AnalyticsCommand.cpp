// The analytics subcommand: reads the outbox file read-only (it never creates one) and prints its events.
#include "app/AnalyticsCommand.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <ostream>
#include <string>

#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsService.h"

namespace App {

CLI::App* AddAnalyticsCommand(CLI::App& app) {
    return app.add_subcommand("analytics", "Print the recorded analytics progression events");
}

int RunAnalyticsCommand(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    using Quillfen::SDK::Services::AnalyticsOutbox;
    const std::filesystem::path file = dataDir / Quillfen::SDK::Services::AnalyticsService::OutboxFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        err << "No analytics events recorded in " << dataDir.string() << ".\n";
        return EXIT_SUCCESS;
    }
    std::string error;
    const auto entries = AnalyticsOutbox::ReadFile(file, error);
    if (!entries) {
        err << "Cannot read " << file.string() << ": " << error << "\n";
        return EXIT_FAILURE;
    }
    for (const auto& entry : *entries) out << AnalyticsOutbox::FormatLine(entry) << '\n';
    return EXIT_SUCCESS;
}

}  // namespace App
