#include "engine/services/RetriedCommit.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "engine/services/Log.h"

namespace Engine {

bool RetriedCommit::Run(sqlite3* db, std::string_view where, size_t kept,
                        const std::function<bool()>& apply) {
    if (!db) return false;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK && apply() &&
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const int code = sqlite3_errcode(db) & 0xFF;
        const std::string error = sqlite3_errmsg(db);
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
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
