// Commits the writes a SQLite store keeps in memory, all in one transaction, and tells of a file that
// refuses them: one line when writes start to wait and one when they are saved, not one per attempt. The
// store keeps its own writes (their shape is its own) and tries again with its next write and on closing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class RetriedCommit {
public:
    // `owner` starts the log lines ("Prefs", "AnalyticsOutbox").
    explicit RetriedCommit(std::string owner) : _owner(std::move(owner)) {}
    ~RetriedCommit();
    RetriedCommit(const RetriedCommit&) = delete;
    RetriedCommit& operator=(const RetriedCommit&) = delete;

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

    // Finalises the transaction statements kept for the connection; the owner calls it before closing the
    // connection, which cannot close while they exist.
    void Release();

private:
    // Steps the kept statement for `sql` on `db`, prepared on first use so that a commit runs no parser.
    int Step(sqlite3* db, sqlite3_stmt*& statement, const char* sql);

    std::string _owner;
    bool _waiting = false;
    sqlite3* _db = nullptr;  // the connection the statements belong to
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
};

}  // namespace Engine
