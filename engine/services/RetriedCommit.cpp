/*
 * Runs a caller's writes as one SQLite transaction, using three prepared statements that stay tied
 * to the connection they were made on. Run goes through begin, apply and commit; a failure in any
 * of them leads to one shared path that rolls back, and logs only if no earlier refusal is still
 * waiting. Last is the same attempt with its own lock wait and a closing line about the loss.
 */
#include "engine/services/RetriedCommit.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "engine/services/Log.h"

namespace Engine {

RetriedCommit::~RetriedCommit() {
    Release();
}

// sqlite3_finalize ignores null, so this works with none, some or all of the statements prepared,
// and can be repeated.
void RetriedCommit::Release() {
    for (sqlite3_stmt* statement : {_begin, _commit, _rollback}) sqlite3_finalize(statement);
    _begin = _commit = _rollback = nullptr;
    _db = nullptr;
}

int RetriedCommit::Step(sqlite3* db, sqlite3_stmt*& statement, const char* sql) {
    // `statement` refers to one of the members, so Release also nulls it and the check below
    // prepares it anew on the new connection.
    if (db != _db) {
        Release();
        _db = db;
    }
    if (!statement) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    const int rc = sqlite3_step(statement);
    // Resetting repeats a failed step's error on the connection, so Run can still read it there.
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool RetriedCommit::Run(sqlite3* db, std::string_view where, size_t kept,
                        const std::function<bool()>& apply) {
    if (!db) return false;
    bool ok = Step(db, _begin, "BEGIN IMMEDIATE") == SQLITE_OK && apply() &&
              Step(db, _commit, "COMMIT") == SQLITE_OK;
    if (!ok) {
        // Read before the rollback, which would overwrite both. The mask drops the extended part:
        // 517 (SQLITE_BUSY_SNAPSHOT) becomes 5, SQLITE_BUSY.
        const int code = sqlite3_errcode(db) & 0xFF;
        const std::string error = sqlite3_errmsg(db);
        // Autocommit is 0 only inside a transaction; after a refused BEGIN, or when SQLite has
        // already rolled back by itself, there is nothing to undo.
        if (sqlite3_get_autocommit(db) == 0) Step(db, _rollback, "ROLLBACK");
        // Another process's lock passes; anything else (a full disk, say) is a fault worth an error.
        const bool locked = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        if (!_waiting)
            Log::Write(locked ? LogLevel::Warning : LogLevel::Error,
                       fmt::format("{}: cannot save to {} yet ({}); {} writes are kept and retried", _owner,
                                   where, error, kept));
        _waiting = true;
        return false;
    }
    if (_waiting) Log::Info("{}: the writes that waited are saved to {}", _owner, where);
    _waiting = false;
    return true;
}

bool RetriedCommit::Last(sqlite3* db, int busyMilliseconds, std::string_view where, size_t kept,
                         const std::function<bool()>& apply) {
    if (!db) return false;
    sqlite3_busy_timeout(db, busyMilliseconds);
    if (Run(db, where, kept, apply)) return true;
    Log::Error("{}: {} writes could not be saved to {} and are lost", _owner, kept, where);
    return false;
}

}  // namespace Engine
