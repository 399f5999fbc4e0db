// The SQLite outbox of analytics events: opening and checking the file, moving a damaged one aside, and
// reads and writes through prepared statements with bound parameters.
#include "sdk/services/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/services/Log.h"
#include "engine/services/RetriedCommit.h"
#include "engine/services/SqliteFile.h"

namespace Quillfen::SDK::Services {

namespace fs = std::filesystem;

namespace {

// Closing gives another connection's lock at least this long to clear, rather than losing what waits.
constexpr int ClosingBusyMilliseconds = 2000;

constexpr const char* CreateTables =
    "CREATE TABLE IF NOT EXISTS analytics_events("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "state INTEGER NOT NULL DEFAULT 0 CHECK (state BETWEEN 0 AND 2), "
    "category TEXT NOT NULL, event_id TEXT NOT NULL, length INTEGER NOT NULL, "
    "event_uuid TEXT NOT NULL, session_id TEXT NOT NULL, session_num INTEGER NOT NULL, "
    "client_ts INTEGER NOT NULL); "
    "CREATE TABLE IF NOT EXISTS analytics_values(key TEXT PRIMARY KEY, value TEXT NOT NULL)";
constexpr const char* CreateIndex =
    "CREATE INDEX IF NOT EXISTS analytics_events_by_state ON analytics_events(state, id)";
constexpr const char* CountSchema =
    "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('analytics_events', 'analytics_values', "
    "'analytics_events_by_state')";
constexpr const char* Columns =
    "id, state, category, event_id, length, event_uuid, session_id, session_num, client_ts";
const std::string SelectAll = fmt::format("SELECT {} FROM analytics_events ORDER BY id", Columns);
const std::string SelectPending =
    fmt::format("SELECT {} FROM analytics_events WHERE state = 0 ORDER BY id LIMIT ?1", Columns);
constexpr const char* Insert =
    "INSERT INTO analytics_events(category, event_id, length, event_uuid, session_id, session_num, "
    "client_ts) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* CountPending = "SELECT COUNT(*) FROM analytics_events WHERE state = 0";
// The oldest pending events beyond the limit ?1, and the oldest settled ones beyond the limit ?2.
constexpr const char* DropOldPending =
    "DELETE FROM analytics_events WHERE id IN (SELECT id FROM analytics_events WHERE state = 0 "
    "ORDER BY id DESC LIMIT -1 OFFSET ?1)";
constexpr const char* DropOldSettled =
    "DELETE FROM analytics_events WHERE id IN (SELECT id FROM analytics_events WHERE state <> 0 "
    "ORDER BY id DESC LIMIT -1 OFFSET ?1)";
constexpr const char* SettleEvent = "UPDATE analytics_events SET state = ?2 WHERE id = ?1 AND state = 0";
constexpr const char* SelectValue = "SELECT value FROM analytics_values WHERE key = ?1";
constexpr const char* UpsertValue =
    "INSERT INTO analytics_values(key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2";

constexpr const char* UserIdKey = "user_id";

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

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : "";
}

void Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A statement prepared for one use, finalised with the object.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (db) sqlite3_prepare_v2(db, sql.c_str(), -1, &_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return _statement; }
    explicit operator bool() const { return _statement != nullptr; }

private:
    sqlite3_stmt* _statement = nullptr;
};

// The statements of the writing path, prepared once per connection instead of with every write, and
// finalised before the connection closes.
class PreparedStatements {
public:
    PreparedStatements() = default;
    ~PreparedStatements() { Clear(); }
    PreparedStatements(const PreparedStatements&) = delete;
    PreparedStatements& operator=(const PreparedStatements&) = delete;

    // The statement for `sql` (a constant of this file), reset; null when it cannot be prepared.
    sqlite3_stmt* Get(sqlite3* db, const char* sql) {
        for (const auto& [text, statement] : _statements)
            if (text == sql) return statement;
        sqlite3_stmt* statement = nullptr;
        if (!db ||
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            return nullptr;
        _statements.emplace_back(sql, statement);
        return statement;
    }
    void Clear() {
        for (const auto& [text, statement] : _statements) sqlite3_finalize(statement);
        _statements.clear();
    }

private:
    std::vector<std::pair<const char*, sqlite3_stmt*>> _statements;
};

// Every row of a prepared SELECT of the event columns; false on a step error or a bad state.
bool ReadRows(sqlite3_stmt* select, std::vector<AnalyticsOutbox::Entry>& entries, std::string& error) {
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        AnalyticsOutbox::Entry entry{
            sqlite3_column_int64(select, 0),
            static_cast<EventState>(sqlite3_column_int(select, 1)),
            {Text(select, 2), Text(select, 3), sqlite3_column_int64(select, 4), Text(select, 5),
             Text(select, 6), sqlite3_column_int64(select, 7), sqlite3_column_int64(select, 8)}};
        entries.push_back(std::move(entry));
    }
    if (rc == SQLITE_DONE) return true;
    error = sqlite3_errstr(rc);
    return false;
}

// The one value row of a prepared SELECT, "" when none.
std::string ReadValueRow(sqlite3_stmt* select, std::string_view key) {
    if (!select) return "";
    Bind(select, 1, key);
    return sqlite3_step(select) == SQLITE_ROW ? Text(select, 0) : "";
}

// Steps a bound writing statement to its end and resets it for the next row; false when it failed.
bool Step(sqlite3_stmt* statement) {
    const int rc = statement ? sqlite3_step(statement) : SQLITE_MISUSE;
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

void BindEvent(sqlite3_stmt* insert, const AnalyticsEvent& event) {
    Bind(insert, 1, event.category);
    Bind(insert, 2, event.eventId);
    sqlite3_bind_int64(insert, 3, event.length);
    Bind(insert, 4, event.eventUuid);
    Bind(insert, 5, event.sessionId);
    sqlite3_bind_int64(insert, 6, event.sessionNum);
    sqlite3_bind_int64(insert, 7, event.clientTs);
}

// Writes the file refused (another connection's lock, a full disk), in the order they were made.
struct KeptWrites {
    std::vector<AnalyticsEvent> events;
    std::map<std::string, std::string, std::less<>> values;
    size_t Count() const { return events.size() + values.size(); }
    bool Empty() const { return Count() == 0; }
};

}  // namespace

struct AnalyticsOutbox::Impl {
    fs::path file;
    OutboxLimits limits;
    bool persistent = false;
    sqlite3* db = nullptr;
    KeptWrites kept;
    // Set when opening could not create the tables of a new file for another connection's lock.
    bool tablesMissing = false;
    Engine::RetriedCommit retried{"AnalyticsOutbox"};
    mutable PreparedStatements prepared;

    ~Impl() {
        // The last chance for what waits; what even that cannot store is named in the log.
        if (!kept.Empty())
            retried.Last(db, std::max(limits.busyMilliseconds, ClosingBusyMilliseconds), Where(),
                         kept.Count(), [this] { return ApplyKept(); });
        Close();
    }

    void Close() {
        prepared.Clear();
        retried.Release();
        sqlite3_close(db);
        db = nullptr;
    }

    std::string Where() const { return persistent ? file.string() : std::string("the in-memory outbox"); }

    // Opens `name` (a path or ":memory:") and brings it to a checked outbox.
    Outcome Open(const std::string& name, bool onDisk) {
        const int flags = Engine::SqliteFile::OpenFlags(true) | SQLITE_OPEN_FULLMUTEX;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return Failure(db, rc);
        // Waits out a short lock (another connection writing) instead of failing.
        sqlite3_busy_timeout(db, limits.busyMilliseconds);
        if (onDisk) {
            sqlite3_stmt* check = nullptr;
            rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(check);
            const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
            const std::string result = verdict ? reinterpret_cast<const char*>(verdict) : "";
            sqlite3_finalize(check);
            if (rc != SQLITE_ROW) return Failure(db, rc);
            if (result != "ok") return {OpenStatus::Damaged, "integrity check failed"};
        }
        // A table of that name with other columns means the file is not an outbox of ours; it is found
        // before anything is written, so the file moves aside as it was.
        if (HasEventsTable() && (!Statement(db, SelectAll) || !Statement(db, Insert)))
            return {OpenStatus::Damaged, "the analytics_events table has other columns"};
        // A write has reached the disk when it returns. Switched on after the checks, so that a damaged
        // file is moved aside as it was found.
        std::string reason;
        if (onDisk &&
            (rc = Engine::SqliteFile::UseWriteAheadLog(db, limits.busyMilliseconds, reason)) != SQLITE_OK)
            return {Failure(db, rc).status, reason};
        if (HasTables()) return {};
        rc = InTransaction([this] { return CreateTablesNow(); });
        // Runs starting together on a new file may hold its lock longer than the busy timeout: the tables
        // then come with the first write this outbox stores.
        tablesMissing = (rc & 0xFF) == SQLITE_BUSY;
        return rc == SQLITE_OK || tablesMissing ? Outcome{} : Failure(db, rc);
    }

    // An outbox that has its tables needs no write to open, so that runs starting together do not queue
    // for the lock.
    bool HasTables() const {
        Statement count(db, CountSchema);
        return count && sqlite3_step(count.get()) == SQLITE_ROW && sqlite3_column_int(count.get(), 0) == 3;
    }

    bool CreateTablesNow() {
        return sqlite3_exec(db, CreateTables, nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(db, CreateIndex, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Runs `body` in one write transaction; SQLITE_OK, or the error after a rollback.
    template <typename Body>
    int InTransaction(Body&& body) {
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = body() ? sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) : sqlite3_errcode(db);
        if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    bool HasEventsTable() const {
        Statement probe(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'analytics_events'");
        return probe && sqlite3_step(probe.get()) == SQLITE_ROW;
    }

    void OpenInMemory() {
        Close();
        persistent = false;
        if (Outcome memory = Open(":memory:", false); memory.status != OpenStatus::Ok)
            Engine::Log::Error("AnalyticsOutbox: no outbox at all ({0}); analytics events are dropped.",
                               memory.reason);
    }

    std::int64_t Count() const {
        sqlite3_stmt* count = prepared.Get(db, CountPending);
        if (!count) return 0;
        const std::int64_t pending = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
        sqlite3_reset(count);
        return pending;
    }

    // Inside an open transaction: removes what the limits do not keep, counting the pending events dropped
    // in `dropped`; false when a statement failed.
    bool Limit(std::int64_t& dropped) {
        dropped = std::max<std::int64_t>(Count() - limits.maxPending, 0);
        bool ok = true;
        if (dropped > 0) {
            sqlite3_stmt* drop = prepared.Get(db, DropOldPending);
            if (drop) sqlite3_bind_int64(drop, 1, limits.maxPending);
            ok = Step(drop);
        }
        sqlite3_stmt* prune = prepared.Get(db, DropOldSettled);
        if (prune) sqlite3_bind_int64(prune, 1, limits.maxDone);
        return ok && Step(prune);
    }

    static void ReportDropped(std::int64_t dropped) {
        if (dropped > 0)
            Engine::Log::Warning("AnalyticsOutbox: the outbox is full; dropped the {0} oldest unsent events.",
                                 dropped);
    }

    // Inside an open transaction: the kept events in order, then the kept values, then the limits.
    bool ApplyKept(std::int64_t* dropped = nullptr) {
        if (tablesMissing && !CreateTablesNow()) return false;
        for (const AnalyticsEvent& event : kept.events) {
            sqlite3_stmt* insert = prepared.Get(db, Insert);
            if (!insert) return false;
            BindEvent(insert, event);
            if (!Step(insert)) return false;
        }
        for (const auto& [key, value] : kept.values) {
            sqlite3_stmt* upsert = prepared.Get(db, UpsertValue);
            if (!upsert) return false;
            Bind(upsert, 1, key);
            Bind(upsert, 2, value);
            if (!Step(upsert)) return false;
        }
        std::int64_t ignored = 0;
        return kept.events.empty() || Limit(dropped ? *dropped : ignored);
    }

    // Stores every kept write in one transaction, durable when it returns; on failure all stay kept.
    bool Commit() {
        std::int64_t dropped = 0;
        if (!retried.Run(db, Where(), kept.Count(), [&] { return ApplyKept(&dropped); })) return false;
        kept = {};
        tablesMissing = false;
        ReportDropped(dropped);
        return true;
    }
};

AnalyticsOutbox::AnalyticsOutbox() : _impl(std::make_unique<Impl>()) {
    _impl->OpenInMemory();
}

AnalyticsOutbox::AnalyticsOutbox(const fs::path& file, OutboxLimits limits)
    : _impl(std::make_unique<Impl>()) {
    Impl& impl = *_impl;
    impl.file = file;
    impl.limits = limits;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Outcome outcome = Engine::SqliteFile::IsLink(file)
                          ? Outcome{OpenStatus::Unusable, "it is a symbolic link, never written through"}
                      : Engine::SqliteFile::HasForeignHeader(file)
                          ? Outcome{OpenStatus::Damaged, "not a SQLite database"}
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
        Engine::Log::Error("AnalyticsOutbox: cannot use {0} ({1}); analytics events are kept in memory.",
                           file.string(), outcome.reason);
        impl.OpenInMemory();
        return;
    }
    impl.persistent = true;
}

AnalyticsOutbox::~AnalyticsOutbox() = default;

bool AnalyticsOutbox::Append(const AnalyticsEvent& event) {
    _impl->kept.events.push_back(event);
    return _impl->Commit();
}

std::vector<AnalyticsOutbox::Entry> AnalyticsOutbox::Entries() const {
    std::vector<Entry> entries;
    Statement select(_impl->db, SelectAll);
    std::string error;
    if (select && !ReadRows(select.get(), entries, error))
        Engine::Log::Error("AnalyticsOutbox: could not read the outbox ({0}).", error);
    return entries;
}

std::vector<AnalyticsOutbox::Entry> AnalyticsOutbox::Pending(size_t limit) const {
    std::vector<Entry> entries;
    Statement select(_impl->db, SelectPending);
    if (!select) return entries;
    sqlite3_bind_int64(select.get(), 1, static_cast<sqlite3_int64>(limit));
    std::string error;
    if (!ReadRows(select.get(), entries, error))
        Engine::Log::Error("AnalyticsOutbox: could not read the outbox ({0}).", error);
    return entries;
}

size_t AnalyticsOutbox::PendingCount() const {
    return static_cast<size_t>(_impl->Count());
}

bool AnalyticsOutbox::Settle(const std::vector<std::int64_t>& ids, EventState state) {
    Impl& impl = *_impl;
    if (ids.empty()) return true;
    if (!impl.db) return false;
    // Not kept when refused: the events stay pending, so the transport sends them again.
    bool ok = sqlite3_exec(impl.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    {
        Statement update(impl.db, SettleEvent);
        for (std::int64_t id : ids) {
            if (!ok || !update) break;
            sqlite3_bind_int64(update.get(), 1, id);
            sqlite3_bind_int(update.get(), 2, static_cast<int>(state));
            ok = Step(update.get());
        }
        ok = ok && update;
    }
    std::int64_t dropped = 0;
    ok = ok && impl.Limit(dropped) && sqlite3_exec(impl.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        Engine::Log::Error("AnalyticsOutbox: could not mark events ({0}).", sqlite3_errmsg(impl.db));
        if (sqlite3_get_autocommit(impl.db) == 0)
            sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    Impl::ReportDropped(dropped);
    return true;
}

std::string AnalyticsOutbox::Value(std::string_view key) const {
    if (auto it = _impl->kept.values.find(key); it != _impl->kept.values.end()) return it->second;
    Statement select(_impl->db, SelectValue);
    return ReadValueRow(select.get(), key);
}

bool AnalyticsOutbox::SetValue(std::string_view key, std::string_view value) {
    _impl->kept.values.insert_or_assign(std::string(key), std::string(value));
    return _impl->Commit();
}

size_t AnalyticsOutbox::WaitingWrites() const {
    return _impl->kept.Count();
}

std::string AnalyticsOutbox::UserId() {
    std::string id = Value(UserIdKey);
    if (id.empty()) {
        id = NewUuid();
        SetValue(UserIdKey, id);
    }
    return id;
}

bool AnalyticsOutbox::IsPersistent() const {
    return _impl->persistent;
}

const fs::path& AnalyticsOutbox::File() const {
    return _impl->file;
}

namespace {

// The outbox file opened read-only, or null with the reason in `error`.
sqlite3* OpenReadOnly(const fs::path& file, std::string& error) {
    if (!Engine::SqliteFile::Exists(file)) {
        error = "there is no outbox file";
        return nullptr;
    }
    if (Engine::SqliteFile::HasForeignHeader(file)) {
        error = "the file is not a SQLite database";
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, Engine::SqliteFile::OpenFlags(false), nullptr) !=
        SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open the file";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, OutboxLimits{}.busyMilliseconds);
    return db;
}

}  // namespace

std::optional<std::vector<AnalyticsOutbox::Entry>> AnalyticsOutbox::ReadFile(const fs::path& file,
                                                                             std::string& error) {
    sqlite3* db = OpenReadOnly(file, error);
    if (!db) return std::nullopt;
    std::optional<std::vector<Entry>> result;
    {
        Statement select(db, SelectAll);
        std::vector<Entry> entries;
        if (!select)
            error = sqlite3_errmsg(db);
        else if (ReadRows(select.get(), entries, error))
            result = std::move(entries);
    }
    sqlite3_close(db);
    return result;
}

std::string AnalyticsOutbox::ReadValue(const fs::path& file, std::string_view key) {
    std::string error;
    sqlite3* db = OpenReadOnly(file, error);
    if (!db) return "";
    std::string value;
    {
        Statement select(db, SelectValue);
        value = ReadValueRow(select.get(), key);
    }
    sqlite3_close(db);
    return value;
}

std::string AnalyticsOutbox::FormatLine(const Entry& entry) {
    std::string state(Engine::EnumName(entry.state));
    for (char& c : state) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Describe(entry.event) + " (" + state + ")";
}

}  // namespace Quillfen::SDK::Services
