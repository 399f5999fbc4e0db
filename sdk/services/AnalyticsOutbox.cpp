// The SQLite outbox of progression events: opening and checking the file, moving a damaged one aside, and
// appends through one prepared statement with bound parameters.
#include "sdk/services/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/services/Log.h"
#include "engine/services/SqliteFile.h"

namespace Quillfen::SDK::Services {

namespace fs = std::filesystem;

namespace {

constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS progression_outbox("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "status INTEGER NOT NULL CHECK (status BETWEEN 1 AND 3), "
    "progression TEXT NOT NULL, "
    "recorded_at INTEGER NOT NULL)";
constexpr const char* InsertEvent =
    "INSERT INTO progression_outbox(status, progression, recorded_at) VALUES (?1, ?2, ?3)";
constexpr const char* SelectEvents = "SELECT id, status, progression FROM progression_outbox ORDER BY id";

// SQLite keeps a rollback journal beside the database; it belongs to the file and moves with it.

enum class OpenStatus { Ok, Damaged, Unusable };

struct Outcome {
    OpenStatus status = OpenStatus::Ok;
    std::string reason;
};

Outcome Failure(sqlite3* db, int rc) {
    const int primary = rc & 0xFF;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? OpenStatus::Damaged : OpenStatus::Unusable,
            db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

}  // namespace

struct AnalyticsOutbox::Impl {
    fs::path file;
    bool persistent = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;

    ~Impl() { Close(); }

    void Close() {
        sqlite3_finalize(insert);
        sqlite3_finalize(select);
        sqlite3_close(db);
        insert = select = nullptr;
        db = nullptr;
    }

    // Opens `name` (a path or ":memory:") and brings it to a checked outbox with both statements prepared.
    Outcome Open(const std::string& name, bool onDisk) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return Failure(db, rc);
        // Waits out a short lock (the command line reading the outbox) instead of failing.
        sqlite3_busy_timeout(db, 2000);
        if (onDisk) {
            // Rollback journal with full syncs: an append has reached the disk when it returns.
            rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                              nullptr);
            if (rc != SQLITE_OK) return Failure(db, rc);
            sqlite3_stmt* check = nullptr;
            rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(check);
            const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
            const std::string result = verdict ? reinterpret_cast<const char*>(verdict) : "";
            sqlite3_finalize(check);
            if (rc != SQLITE_ROW) return Failure(db, rc);
            if (result != "ok") return {OpenStatus::Damaged, "integrity check failed"};
        }
        rc = sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Failure(db, rc);
        // A table of that name with other columns fails here: the file is not an outbox of ours.
        if (sqlite3_prepare_v2(db, InsertEvent, -1, &insert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, SelectEvents, -1, &select, nullptr) != SQLITE_OK)
            return {OpenStatus::Damaged, "the progression_outbox table has other columns"};
        return {};
    }

    void OpenInMemory() {
        Close();
        persistent = false;
        if (Outcome memory = Open(":memory:", false); memory.status != OpenStatus::Ok)
            Engine::Log::Error("AnalyticsOutbox: no outbox at all ({0}); progression events are dropped.",
                               memory.reason);
    }
};

AnalyticsOutbox::AnalyticsOutbox() : _impl(std::make_unique<Impl>()) {
    _impl->OpenInMemory();
}

AnalyticsOutbox::AnalyticsOutbox(const fs::path& file) : _impl(std::make_unique<Impl>()) {
    Impl& impl = *_impl;
    impl.file = file;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Outcome outcome = Engine::SqliteFile::HasForeignHeader(file) ? Outcome{OpenStatus::Damaged, "not a SQLite database"}
                                             : impl.Open(file.string(), true);
    if (outcome.status == OpenStatus::Damaged) {
        impl.Close();
        std::string error;
        const std::optional<fs::path> moved = Engine::SqliteFile::MoveAside(file, error);
        if (!moved) {
            outcome = {OpenStatus::Unusable, outcome.reason + "; moving it aside failed: " + error};
        } else {
            Engine::Log::Error("AnalyticsOutbox: {0} was damaged ({1}); moved aside to {2}, starting empty.",
                               file.string(), outcome.reason, moved->filename().string());
            outcome = impl.Open(file.string(), true);
        }
    }
    if (outcome.status != OpenStatus::Ok) {
        Engine::Log::Error("AnalyticsOutbox: cannot use {0} ({1}); progression events are kept in memory.",
                           file.string(), outcome.reason);
        impl.OpenInMemory();
        return;
    }
    impl.persistent = true;
}

AnalyticsOutbox::~AnalyticsOutbox() = default;

bool AnalyticsOutbox::Append(ProgressionStatus status, std::string_view progression) {
    Impl& impl = *_impl;
    if (!impl.insert) return false;
    // A single INSERT in autocommit mode is a transaction of its own: committed (and synced) on return.
    sqlite3_bind_int(impl.insert, 1, static_cast<int>(status));
    sqlite3_bind_text(impl.insert, 2, progression.data(), static_cast<int>(progression.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(impl.insert, 3, static_cast<sqlite3_int64>(std::time(nullptr)));
    const int rc = sqlite3_step(impl.insert);
    sqlite3_reset(impl.insert);
    sqlite3_clear_bindings(impl.insert);
    if (rc == SQLITE_DONE) return true;
    Engine::Log::Error("AnalyticsOutbox: could not store a progression event ({0}).",
                       sqlite3_errmsg(impl.db));
    return false;
}

namespace {

// Every row of a prepared SELECT of (id, status, progression); false on a step error or a bad status.
bool ReadRows(sqlite3_stmt* select, std::vector<AnalyticsOutbox::Entry>& entries, std::string& error) {
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const sqlite3_int64 status = sqlite3_column_int64(select, 1);
        if (!IsProgressionStatus(status)) {
            error =
                fmt::format("event {0} has the unknown status {1}", sqlite3_column_int64(select, 0), status);
            return false;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        entries.push_back(
            {sqlite3_column_int64(select, 0), static_cast<ProgressionStatus>(status),
             text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 2))) : ""});
    }
    if (rc == SQLITE_DONE) return true;
    error = sqlite3_errstr(rc);
    return false;
}

}  // namespace

std::vector<AnalyticsOutbox::Entry> AnalyticsOutbox::Entries() const {
    std::vector<Entry> entries;
    if (!_impl->select) return entries;
    std::string error;
    if (!ReadRows(_impl->select, entries, error))
        Engine::Log::Error("AnalyticsOutbox: could not read the outbox ({0}).", error);
    sqlite3_reset(_impl->select);
    return entries;
}

bool AnalyticsOutbox::IsPersistent() const {
    return _impl->persistent;
}

std::optional<std::vector<AnalyticsOutbox::Entry>> AnalyticsOutbox::ReadFile(const fs::path& file,
                                                                             std::string& error) {
    if (!Engine::SqliteFile::Exists(file)) {
        error = "there is no outbox file";
        return std::nullopt;
    }
    if (Engine::SqliteFile::HasForeignHeader(file)) {
        error = "the file is not a SQLite database";
        return std::nullopt;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    std::optional<std::vector<Entry>> result;
    int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_prepare_v2(db, SelectEvents, -1, &select, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        std::vector<Entry> entries;
        if (ReadRows(select, entries, error)) result = std::move(entries);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return result;
}

std::string AnalyticsOutbox::FormatLine(const Entry& entry) {
    return Engine::ToText(entry.status) + " " + entry.progression;
}

}  // namespace Quillfen::SDK::Services
