// The analytics service's durable outbox: progression events in a SQLite table, in the order they were
// recorded, kept until a transport sends them. Each append is its own transaction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/services/ProgressionStatus.h"

namespace Quillfen::SDK::Services {

class AnalyticsOutbox {
public:
    struct Entry {
        std::int64_t id;  // grows with every append: the order of recording
        ProgressionStatus status;
        std::string progression;
        bool operator==(const Entry&) const = default;
    };

    // Opens the outbox at `file`, creating it (and its folder) when missing. Never throws: a damaged file
    // is moved aside and replaced by an empty outbox, and a file that cannot be used at all gives an error
    // line and an outbox kept in memory.
    explicit AnalyticsOutbox(const std::filesystem::path& file);
    // An outbox in memory only (a run without a data directory).
    AnalyticsOutbox();
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Appends one event; false (with an error line) when it could not be stored.
    bool Append(ProgressionStatus status, std::string_view progression);
    // Every stored event, oldest first.
    std::vector<Entry> Entries() const;
    // False when events live in memory only.
    bool IsPersistent() const;

    // Reads the outbox file without creating or changing it. Nullopt, with the reason in `error`, when the
    // file is missing or is not a readable outbox.
    static std::optional<std::vector<Entry>> ReadFile(const std::filesystem::path& file, std::string& error);

    // "<Status> <progression>", the form the command line prints: "Start level_001".
    static std::string FormatLine(const Entry& entry);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Quillfen::SDK::Services
