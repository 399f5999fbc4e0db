// The analytics subcommand: the listing reads the outbox file read-only (it never creates one); the flush
// drives the collector uploader on this thread until nothing is pending or the collector fails.
#include "app/AnalyticsCommand.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/runtime/Application.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/CollectorUploader.h"

namespace App {

namespace {

using Quillfen::SDK::Services::AnalyticsOutbox;
using Quillfen::SDK::Services::AnalyticsService;
using Quillfen::SDK::Services::CollectorUploader;

// The listing and the flush both take the path from here, so they work on the same file.
std::filesystem::path OutboxFile(const std::filesystem::path& dataDir) {
    return dataDir / AnalyticsService::OutboxFileName;
}

}  // namespace

void AddAnalyticsCommand(CLI::App& app, AnalyticsCommand& analytics) {
    // CLI11 owns the subcommands it returns; the pointers kept here stay valid as long as the app
    // object does.
    analytics.command = app.add_subcommand("analytics", "Print the analytics events and their state");
    analytics.flush =
        analytics.command->add_subcommand("flush", "Send the pending events to the collector now");
}

int RunAnalyticsCommand(const AnalyticsCommand& analytics, const std::filesystem::path& dataDir,
                        std::ostream& out, std::ostream& err) {
    // The flush pointer is null until AddAnalyticsCommand has run, and then the listing is chosen;
    // parsed() tells whether the user typed the action.
    if (analytics.flush && analytics.flush->parsed()) return RunAnalyticsFlush(dataDir, out, err);
    return RunAnalyticsList(dataDir, out, err);
}

int RunAnalyticsList(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    const std::filesystem::path file = OutboxFile(dataDir);
    std::error_code ec;
    // The error_code overload does not throw; a lookup that fails counts as no file.
    if (!std::filesystem::exists(file, ec)) {
        // The notice goes to the error stream, so the standard output of an empty listing stays
        // empty for a program reading it.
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
    // The last error is stored in the same file as a value beside the events, and an empty one
    // prints nothing.
    if (const std::string last = AnalyticsOutbox::ReadValue(file, CollectorUploader::LastErrorKey);
        !last.empty())
        out << "last send error: " << last << '\n';
    return EXIT_SUCCESS;
}

int RunAnalyticsFlush(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    using Quillfen::SDK::Services::AnalyticsSettings;
    const AnalyticsSettings settings =
        AnalyticsSettings::Load(dataDir, Engine::Application::CompiledBuildKind());
    // Settings are checked before the outbox is looked at, so a settings problem gives a failure
    // even when no event was ever recorded.
    if (const auto problem = settings.Problem()) {
        err << "Nothing sent: " << *problem << ".\n";
        return EXIT_FAILURE;
    }
    const std::filesystem::path file = OutboxFile(dataDir);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        out << "Nothing to send: no analytics events recorded in " << dataDir.string() << ".\n";
        return EXIT_SUCCESS;
    }
    // The outbox and the client are declared before the uploader that is built on them, so they
    // are destroyed after it.
    AnalyticsOutbox outbox(file);
    Quillfen::SDK::Services::CollectorClient client(settings, {});
    CollectorUploader uploader(outbox, client, 100);
    CollectorUploader::Outcome outcome;
    // At least one step runs, and another follows as long as the last one sent something. Idle and
    // any other outcome end the loop.
    do outcome = uploader.Step();
    while (outcome == CollectorUploader::Outcome::Sent);
    // Counted after the loop, because the exit code depends on what is left in the outbox and not
    // on the outcome of the last step.
    const size_t pending = outbox.PendingCount();
    out << "Sent " << uploader.SentCount() << " events to " << settings.baseUrl << "; " << pending
        << " pending.\n";
    if (uploader.RejectedCount() > 0)
        out << uploader.RejectedCount() << " events were refused as malformed and are not sent again.\n";
    if (outcome != CollectorUploader::Outcome::Idle) out << "Stopped: " << uploader.LastError() << ".\n";
    return pending == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace App
