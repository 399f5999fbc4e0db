// The analytics service's durable outbox: events in a SQLite table in the order they were recorded, each
// pending until the collector acknowledged it (then sent) or refused it as malformed (then rejected), and
// a few values of the install (user id, session count, the last send error). Every write is its own
// transaction, durable when the call returns. Several connections (the game and its transport thread, other
// runs, the command line) may use one file at once: a write the file refuses (another connection's lock, a
// full disk) is kept in memory, read back, and stored with the next write or on closing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "sdk/services/AnalyticsEvent.h"

namespace Quillfen::SDK::Services {

enum class EventState : std::int32_t { Pending = 0, Sent = 1, Rejected = 2 };

struct OutboxLimits {
    // Pending events kept at most; the oldest go first, with a count in the log.
    std::int64_t maxPending = 10000;
    // Sent and rejected events kept for the command line to show; older ones are removed.
    std::int64_t maxDone = 200;
    // How long opening or one attempt to write waits for another connection's lock.
    int busyMilliseconds = 2000;
};

class AnalyticsOutbox {
public:
    struct Entry {
        std::int64_t id;  // grows with every append: the order of recording
        EventState state;
        AnalyticsEvent event;
        bool operator==(const Entry&) const = default;
    };

    // Opens the outbox at `file`, creating it (and its folder) when missing. Never throws: a damaged file
    // is moved aside and replaced by an empty outbox, and a file that cannot be used at all gives an error
    // line and an outbox kept in memory.
    explicit AnalyticsOutbox(const std::filesystem::path& file, OutboxLimits limits = {});
    // An outbox in memory only (a run without a data directory).
    AnalyticsOutbox();
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Appends one pending event and applies the limits, in one transaction together with the writes that
    // waited. False when the file refused: the event is kept, in order, and one line tells of the wait.
    bool Append(const AnalyticsEvent& event);
    // Every stored event, oldest first.
    std::vector<Entry> Entries() const;
    // The oldest `limit` pending events.
    std::vector<Entry> Pending(size_t limit) const;
    size_t PendingCount() const;
    // Moves those of the events that are pending to `state`, all in one transaction; false (with an error
    // line) when the outbox could not be written.
    bool Settle(const std::vector<std::int64_t>& ids, EventState state);

    // A value of the install kept with the events ("" when unset); a value waiting to be stored reads back.
    std::string Value(std::string_view key) const;
    // Stores a value as Append stores an event; false when it is kept to be retried.
    bool SetValue(std::string_view key, std::string_view value);
    // Events and values the file refused so far, waiting to be stored.
    size_t WaitingWrites() const;

    // The install's user id, made and stored on first use: the same for every event of the install.
    std::string UserId();

    // False when events live in memory only.
    bool IsPersistent() const;
    const std::filesystem::path& File() const;

    // Reads the outbox file without creating or changing it. Nullopt, with the reason in `error`, when the
    // file is missing or is not a readable outbox.
    static std::optional<std::vector<Entry>> ReadFile(const std::filesystem::path& file, std::string& error);
    // One value of the outbox file, read the same way ("" when unset or unreadable).
    static std::string ReadValue(const std::filesystem::path& file, std::string_view key);

    // The form the command line prints: "Start level_001 (pending)", "session end after 95 s (sent)".
    static std::string FormatLine(const Entry& entry);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Quillfen::SDK::Services

ENGINE_ENUM(Quillfen::SDK::Services::EventState, Pending, Sent, Rejected)
