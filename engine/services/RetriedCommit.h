// Commits the writes a SQLite store keeps in memory, all in one transaction, and tells of a file that
// refuses them: one line when writes start to wait and one when they are saved, not one per attempt. The
// store keeps its own writes (their shape is its own) and tries again with its next write and on closing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

namespace Engine {

class RetriedCommit {
public:
    // `owner` starts the log lines ("Prefs", "AnalyticsOutbox").
    explicit RetriedCommit(std::string owner) : _owner(std::move(owner)) {}

    // Runs `apply` between BEGIN IMMEDIATE and COMMIT on `db`. True when committed. False when the file
    // refused (another process's lock, a full disk) or `apply` returned false: the transaction is rolled
    // back and the caller keeps its `kept` writes for the next call. `where` names the file in the lines.
    bool Run(sqlite3* db, std::string_view where, size_t kept, const std::function<bool()>& apply);

    // The last try before the connection closes: waits up to `busyMilliseconds` for another process's lock,
    // and names what is lost when even that fails.
    bool Last(sqlite3* db, int busyMilliseconds, std::string_view where, size_t kept,
              const std::function<bool()>& apply);

    // True from a refused commit until one succeeds.
    bool Waiting() const { return _waiting; }

private:
    std::string _owner;
    bool _waiting = false;
};

}  // namespace Engine
