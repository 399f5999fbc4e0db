// The SQLite preferences store: opening and checking the file, moving a corrupt one aside, and the
// typed reads and writes through statements prepared once per store.
#include "engine/services/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Text.h"
#include "engine/services/Log.h"
#include "engine/services/SqliteFile.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// The type column: a value read as another type than it was written reads as the caller's default.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

constexpr const char* CreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)";

// The table as CreateTable declares it. `value` has no declared type, so SQLite keeps every value in the
// storage class it was written with (a declared NUMERIC, say, would turn the string "12" into an integer).
struct ColumnShape {
    const char* name;
    const char* declaredType;
    int primaryKey;
};
constexpr ColumnShape Columns[] = {{"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"value", "", 0}};

// Files SQLite keeps beside a database. A hot rollback journal left next to a fresh file would be played
// back into it, so the side files always travel with the database they belong to.

enum class OpenStatus { Ok, Corrupt, Unusable };

struct OpenOutcome {
    OpenStatus status;
    std::string reason;
};

bool IsCorruptionCode(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenOutcome Failure(sqlite3* db, int rc) {
    return {IsCorruptionCode(rc) ? OpenStatus::Corrupt : OpenStatus::Unusable, sqlite3_errmsg(db)};
}

class Query {
public:
    Query(sqlite3* db, const char* sql) : _rc(sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr)) {}
    ~Query() { sqlite3_finalize(_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    // SQLITE_ROW, SQLITE_DONE or the error of preparing or stepping.
    int Step() { return _rc == SQLITE_OK ? sqlite3_step(_stmt) : _rc; }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(_stmt, column);
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_stmt, column))
                    : "";
    }
    int Int(int column) const { return sqlite3_column_int(_stmt, column); }
    double Double(int column) const { return sqlite3_column_double(_stmt, column); }

private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc;
};

// Ok when the table is absent (it is created) or exactly ours; Corrupt for any other `prefs`.
OpenOutcome CheckSchema(sqlite3* db) {
    Query kind(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE");
    int rc = kind.Step();
    if (rc == SQLITE_DONE) {
        rc = sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? OpenOutcome{OpenStatus::Ok, ""} : Failure(db, rc);
    }
    if (rc != SQLITE_ROW) return Failure(db, rc);
    if (kind.Text(0) != "table")
        return {OpenStatus::Corrupt, "'prefs' is a " + kind.Text(0) + ", not a table"};

    Query info(db, "PRAGMA table_info(prefs)");
    size_t count = 0;
    while ((rc = info.Step()) == SQLITE_ROW) {
        bool same = count < std::size(Columns) &&
                    sqlite3_stricmp(info.Text(1).c_str(), Columns[count].name) == 0 &&
                    sqlite3_stricmp(info.Text(2).c_str(), Columns[count].declaredType) == 0 &&
                    info.Int(5) == Columns[count].primaryKey;
        if (!same) return {OpenStatus::Corrupt, "the prefs table has other columns than (key, type, value)"};
        ++count;
    }
    if (rc != SQLITE_DONE) return Failure(db, rc);
    if (count != std::size(Columns))
        return {OpenStatus::Corrupt, "the prefs table has other columns than (key, type, value)"};
    return {OpenStatus::Ok, ""};
}

// Brings an open connection to a checked, writable store with our table.
OpenOutcome Prepare(sqlite3* db, bool onDisk) {
    // Waits out a short lock by another process instead of failing (and never mistakes it for damage).
    sqlite3_busy_timeout(db, 2000);
    // Rollback journal with full syncs: a commit has reached the disk when the write returns. Chosen over
    // WAL because the store is then a single file at rest (nothing to carry along when it is copied or moved
    // aside), writes are rare and small so WAL's throughput buys nothing, and WAL's shared-memory index is
    // unreliable on some phone sandboxes and network file systems.
    int rc =
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);

    Query check(db, "PRAGMA quick_check(1)");
    rc = check.Step();
    if (rc != SQLITE_ROW) return Failure(db, rc);
    if (check.Text(0) != "ok") return {OpenStatus::Corrupt, "integrity check failed: " + check.Text(0)};

    OpenOutcome schema = CheckSchema(db);
    if (schema.status != OpenStatus::Ok || !onDisk) return schema;

    // A write at start-up finds a read-only file or directory now rather than at the first saved value.
    rc = sqlite3_exec(db, "PRAGMA user_version=1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);
    return {OpenStatus::Ok, ""};
}

}  // namespace

struct PrefsStore::Impl {
    fs::path file;
    bool persistent = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::mutex mutex;

    ~Impl() { Disconnect(); }

    void Disconnect() {
        for (sqlite3_stmt* stmt : {select, write, has, remove, removeAll}) sqlite3_finalize(stmt);
        select = write = has = remove = removeAll = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }

    OpenOutcome Connect(const std::string& name, bool onDisk) {
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            OpenOutcome failure{OpenStatus::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
            Disconnect();
            return failure;
        }
        OpenOutcome outcome = Prepare(db, onDisk);
        if (outcome.status == OpenStatus::Ok) {
            // Keys and values are always bound as parameters, never written into the SQL text.
            const std::pair<sqlite3_stmt**, const char*> statements[] = {
                {&select, "SELECT type, value FROM prefs WHERE key = ?1"},
                {&write, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
                {&has, "SELECT 1 FROM prefs WHERE key = ?1"},
                {&remove, "DELETE FROM prefs WHERE key = ?1"},
                {&removeAll, "DELETE FROM prefs"},
            };
            for (auto [stmt, sql] : statements) {
                rc = sqlite3_prepare_v2(db, sql, -1, stmt, nullptr);
                if (rc != SQLITE_OK) {
                    outcome = {OpenStatus::Unusable, sqlite3_errmsg(db)};
                    break;
                }
            }
        }
        if (outcome.status != OpenStatus::Ok) Disconnect();
        return outcome;
    }

    void ConnectInMemory() {
        OpenOutcome outcome = Connect(":memory:", false);
        if (outcome.status != OpenStatus::Ok)
            Log::Error("Prefs: cannot create an in-memory store ({}); preferences are not kept",
                       outcome.reason);
    }

    void OpenFile() {
        std::error_code ec;
        const fs::path directory = file.parent_path();
        if (!directory.empty() && !fs::is_directory(directory, ec) &&
            !fs::create_directories(directory, ec)) {
            Log::Error(
                "Prefs: cannot create the directory {} ({}); preferences are kept in memory for this run",
                directory.string(), ec ? ec.message() : "not a directory");
            return ConnectInMemory();
        }
        OpenOutcome outcome = SqliteFile::HasForeignHeader(file)
                                  ? OpenOutcome{OpenStatus::Corrupt, "file is not a database"}
                                  : Connect(file.string(), true);
        if (outcome.status == OpenStatus::Corrupt) {
            std::string error;
            if (std::optional<fs::path> moved = SqliteFile::MoveAside(file, error)) {
                Log::Error(
                    "Prefs: {} is not a valid preferences store ({}); moved it to {} and started an empty "
                    "store",
                    file.string(), outcome.reason, moved->string());
                outcome = Connect(file.string(), true);
            } else {
                outcome.status = OpenStatus::Unusable;
                outcome.reason += "; it could not be moved aside: " + error;
            }
        }
        if (outcome.status != OpenStatus::Ok) {
            Log::Error("Prefs: cannot use {} ({}); preferences are kept in memory for this run",
                       file.string(), outcome.reason);
            return ConnectInMemory();
        }
        persistent = true;
    }

    std::string Where() const { return persistent ? file.string() : std::string("the in-memory store"); }

    // Runs `stmt` with the key bound as ?1 and hands the first row (if any) to `row`. False on an error,
    // which is logged; the statement is left reset and unbound either way.
    template <typename Row>
    bool Run(sqlite3_stmt* stmt, std::string_view key, const char* action, Row&& row) {
        if (!stmt) return false;
        // An empty view may have no data pointer, and a null pointer would bind NULL instead of "".
        sqlite3_bind_text(stmt, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) row(stmt);
        bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (!ok) Log::Error("Prefs: cannot {} '{}' in {} ({})", action, key, Where(), sqlite3_errmsg(db));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return ok;
    }

    template <typename Read>
    void Get(std::string_view key, ValueType type, Read&& read) {
        std::lock_guard lock(mutex);
        Run(select, key, "read", [&](sqlite3_stmt* stmt) {
            if (sqlite3_column_int(stmt, 0) == static_cast<int>(type)) read(stmt);
        });
    }

    template <typename Bind>
    void Set(std::string_view key, ValueType type, Bind&& bind) {
        std::lock_guard lock(mutex);
        if (!write) return;
        sqlite3_bind_int(write, 2, static_cast<int>(type));
        bind(write);
        Run(write, key, "write", [](sqlite3_stmt*) {});
    }
};

PrefsStore::PrefsStore(const fs::path& file) : _impl(std::make_unique<Impl>()) {
    _impl->file = file;
    if (file.empty())
        _impl->ConnectInMemory();
    else
        _impl->OpenFile();
}

PrefsStore::PrefsStore() : _impl(std::make_unique<Impl>()) {
    _impl->ConnectInMemory();
}

PrefsStore::~PrefsStore() = default;

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    _impl->Get(key, ValueType::Int, [&](sqlite3_stmt* stmt) {
        // The file may have been edited by hand: only a 32-bit integer counts.
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return;
        sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        if (value >= INT32_MIN && value <= INT32_MAX) result = static_cast<int>(value);
    });
    return result;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    float result = defaultValue;
    _impl->Get(key, ValueType::Float, [&](sqlite3_stmt* stmt) {
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_FLOAT:
            case SQLITE_INTEGER:
                result = static_cast<float>(sqlite3_column_double(stmt, 1));
                break;
            // SQLite stores a NaN as NULL.
            case SQLITE_NULL:
                result = std::numeric_limits<float>::quiet_NaN();
                break;
            default:
                break;
        }
    });
    return result;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string result(defaultValue);
    _impl->Get(key, ValueType::String, [&](sqlite3_stmt* stmt) {
        if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) return;
        const unsigned char* text = sqlite3_column_text(stmt, 1);
        result.assign(reinterpret_cast<const char*>(text),
                      static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
    });
    return result;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    _impl->Set(key, ValueType::Int, [&](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 3, value); });
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // A float widens to a double exactly, so the value reads back bit for bit.
    _impl->Set(key, ValueType::Float,
               [&](sqlite3_stmt* stmt) { sqlite3_bind_double(stmt, 3, static_cast<double>(value)); });
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    _impl->Set(key, ValueType::String, [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 3, value.data() ? value.data() : "", static_cast<int>(value.size()),
                          SQLITE_STATIC);
    });
}

bool PrefsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_impl->mutex);
    bool found = false;
    _impl->Run(_impl->has, key, "look up", [&](sqlite3_stmt*) { found = true; });
    return found;
}

void PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_impl->mutex);
    _impl->Run(_impl->remove, key, "delete", [](sqlite3_stmt*) {});
}

void PrefsStore::DeleteAll() {
    std::lock_guard lock(_impl->mutex);
    if (!_impl->removeAll) return;
    int rc = sqlite3_step(_impl->removeAll);
    if (rc != SQLITE_DONE)
        Log::Error("Prefs: cannot delete all keys in {} ({})", _impl->Where(), sqlite3_errmsg(_impl->db));
    sqlite3_reset(_impl->removeAll);
}

std::vector<std::pair<std::string, std::string>> PrefsStore::Entries() const {
    std::lock_guard lock(_impl->mutex);
    std::vector<std::pair<std::string, std::string>> entries;
    if (!_impl->db) return entries;
    Query query(_impl->db, "SELECT key, type, value FROM prefs ORDER BY key");
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        std::string text;
        switch (static_cast<ValueType>(query.Int(1))) {
            case ValueType::Float:
                text = ToText(static_cast<float>(query.Double(2)));
                break;
            default:
                text = query.Text(2);
                break;
        }
        entries.emplace_back(query.Text(0), std::move(text));
    }
    if (rc != SQLITE_DONE)
        Log::Error("Prefs: cannot list the keys of {} ({})", _impl->Where(), sqlite3_errmsg(_impl->db));
    return entries;
}

void PrefsStore::Save() {}

bool PrefsStore::IsPersistent() const {
    return _impl->persistent;
}

const fs::path& PrefsStore::File() const {
    return _impl->file;
}

namespace {

std::unique_ptr<PrefsStore>& CurrentStore() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

}  // namespace

void Prefs::Open(const fs::path& file) {
    // Close first, so that reopening the same file never holds two connections to it.
    CurrentStore().reset();
    CurrentStore() = std::make_unique<PrefsStore>(file);
}

void Prefs::Close() {
    CurrentStore().reset();
}

PrefsStore& Prefs::Store() {
    auto& store = CurrentStore();
    if (!store) store = std::make_unique<PrefsStore>();
    return *store;
}

}  // namespace Engine
