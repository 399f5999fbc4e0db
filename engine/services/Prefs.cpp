// The SQLite preferences store: opening the file (moving a corrupt one aside), typed reads through the
// pending writes, and commits of those writes in one transaction each.
#include "engine/services/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/PrintableText.h"
#include "engine/core/Text.h"
#include "engine/services/Log.h"
#include "engine/services/PrefsDatabase.h"
#include "engine/services/PrefsPending.h"
#include "engine/services/RetriedCommit.h"
#include "engine/services/SqliteFile.h"
#include "engine/services/WalCheckpointer.h"

namespace Engine {

namespace fs = std::filesystem;

using PrefsDatabase::OpenOutcome;
using PrefsDatabase::OpenStatus;
using PrefsDatabase::ValueType;

// Holds the connection, its prepared statements and the changes not yet committed. A setter
// records its change in `pending` and, outside a batch, tries to commit at once. A failed commit
// leaves the change there, where reads still find it and a later commit takes it along. Write and
// Read lock `mutex` themselves, while Commit relies on its caller holding it.
struct PrefsStore::Impl {
    fs::path file;
    Access access = Access::ReadWrite;
    // True only when the file itself was opened; the in-memory fallback leaves it false.
    bool persistent = false;
    // Why the file could not be used. It stays empty when a corrupt file was moved aside and the
    // second open worked.
    std::string openError;
    // Null together with the statements when nothing could be opened; a null `write` tells Commit
    // there is nowhere to save.
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    PrefsPending pending;
    // The number of batches still open; setters commit by themselves only while it is 0.
    int batchDepth = 0;
    // Commits the pending writes, with one line for a long lock rather than one per write.
    RetriedCommit retried{"Prefs"};
    // Set for a file open for writing: its log is copied back off the game's thread.
    std::unique_ptr<WalCheckpointer> checkpointer;
    // Not recursive, so a method that holds it calls Commit directly and not Save. It is mutable
    // because const reads lock it too.
    mutable std::mutex mutex;

    // Pending changes have to be saved before Disconnect, which finalizes the statements they run
    // through. Without a `write` statement there is nowhere to put them and they are dropped.
    ~Impl() {
        // The last chance to save what waits: give another process's lock longer to clear.
        if (!pending.Empty() && write)
            retried.Last(db, PrefsDatabase::OpenBusyMilliseconds, Where(), pending.Count(),
                         [this] { return ApplyPending(); });
        Disconnect();
    }

    // The order matters: users of the connection let go first, and statements are finalized before
    // the close, because sqlite3_close refuses a connection that still has some. SQLite ignores a
    // null statement or connection, so this also cleans up after a Connect that stopped halfway.
    void Disconnect() {
        if (checkpointer) checkpointer->Detach(db);
        checkpointer.reset();
        for (sqlite3_stmt* stmt : {select, write, remove, removeAll}) sqlite3_finalize(stmt);
        select = write = remove = removeAll = nullptr;
        retried.Release();
        sqlite3_close(db);
        db = nullptr;
    }

    // Opens the database, checks it and prepares the statements. Any outcome but Ok leaves no
    // connection behind, so the caller can move the file or connect to another name.
    OpenOutcome Connect(const std::string& name, bool onDisk) {
        const bool writable = access == Access::ReadWrite;
        int rc = sqlite3_open_v2(name.c_str(), &db, SqliteFile::OpenFlags(writable), nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually supplies a handle even when opening fails, and the error text belongs
            // to it, so the text is fetched before Disconnect closes the handle. With no handle,
            // only the result code can be described.
            OpenOutcome failure{OpenStatus::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
            Disconnect();
            return failure;
        }
        OpenOutcome outcome =
            writable ? PrefsDatabase::PrepareForWriting(db, onDisk) : PrefsDatabase::CheckForReading(db);
        if (outcome.status == OpenStatus::Ok) {
            // Keys and values are always bound as parameters, never written into the SQL text.
            const std::pair<sqlite3_stmt**, const char*> statements[] = {
                {&select, "SELECT type, value FROM prefs WHERE key = ?1"},
                {&write, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
                {&remove, "DELETE FROM prefs WHERE key = ?1"},
                {&removeAll, "DELETE FROM prefs"},
            };
            // A read-only connection gets the writing statements too, but Write and DeleteAll
            // return before such a store has anything pending, so they are not stepped there.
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

    // If even this fails, changes stay in `pending` and are read back from there until the store
    // is destroyed.
    void ConnectInMemory() {
        OpenOutcome outcome = Connect(":memory:", false);
        if (outcome.status != OpenStatus::Ok)
            Log::Error("Prefs: cannot create an in-memory store ({}); preferences are not kept",
                       outcome.reason);
    }

    // Neither moves a bad file aside nor falls back to memory: after a failure there is no
    // connection and the getters return their defaults.
    void OpenReadOnly() {
        OpenOutcome outcome = Connect(file.string(), true);
        if (outcome.status == OpenStatus::Ok) {
            persistent = true;
            return;
        }
        openError = outcome.reason;
        Log::Error("Prefs: cannot read {} ({})", file.string(), openError);
    }

    // Tries the file and, only when it is corrupt, moves it aside and tries the same path once
    // more. Whatever still fails ends in the in-memory store with `openError` set, so the game can
    // go on.
    void OpenFile() {
        std::error_code ec;
        const fs::path directory = file.parent_path();
        // Another process may create the directory at the same moment: only its absence afterwards counts.
        if (!directory.empty() && !fs::is_directory(directory, ec) &&
            !fs::create_directories(directory, ec) && !fs::is_directory(directory)) {
            openError = fmt::format("cannot create the directory {} ({})", directory.string(),
                                    ec ? ec.message() : "not a directory");
            Log::Error("Prefs: {}; preferences are kept in memory for this run", openError);
            return ConnectInMemory();
        }
        // Both checks come before SQLite opens the path. A link is refused and left in place,
        // while a foreign header takes the same route as corruption found by Connect.
        OpenOutcome outcome =
            SqliteFile::IsLink(file)
                ? OpenOutcome{OpenStatus::Unusable, "it is a symbolic link, never written through"}
            : SqliteFile::HasForeignHeader(file) ? OpenOutcome{OpenStatus::Corrupt, "file is not a database"}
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
                // No longer Corrupt but Unusable, with both reasons joined, so the branch below
                // reports them in a single line.
                outcome.status = OpenStatus::Unusable;
                outcome.reason += "; it could not be moved aside: " + error;
            }
        }
        if (outcome.status != OpenStatus::Ok) {
            openError = outcome.reason;
            Log::Error("Prefs: cannot use {} ({}); preferences are kept in memory for this run",
                       file.string(), outcome.reason);
            return ConnectInMemory();
        }
        persistent = true;
        checkpointer = std::make_unique<WalCheckpointer>(file);
        checkpointer->Attach(db);
    }

    std::string Where() const { return persistent ? file.string() : std::string("the in-memory store"); }

    // Steps `stmt` with the key bound as ?1; false on an error. The statement is left reset and unbound.
    template <typename Row>
    bool Run(sqlite3_stmt* stmt, std::string_view key, Row&& row) {
        // A store that could not be opened has null statements, so a read through here finds
        // nothing.
        if (!stmt) return false;
        // An empty view may have no data pointer, and a null pointer would bind NULL instead of "".
        sqlite3_bind_text(stmt, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
        // SQLITE_STATIC means SQLite made no copy of the key, so the caller's text must live until
        // the bindings are cleared. The row is read before the reset, which invalidates its column
        // data.
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) row(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // Binds the type and value, then lets Run bind the key, step and clear all three. Bindings
    // survive a reset, so without that clear the statement would keep pointing at this value's
    // text.
    bool Store(std::string_view key, const PrefsValue& value) {
        sqlite3_bind_int(write, 2, static_cast<int>(value.type));
        if (auto* i = std::get_if<std::int64_t>(&value.value))
            sqlite3_bind_int64(write, 3, *i);
        else if (auto* d = std::get_if<double>(&value.value))
            sqlite3_bind_double(write, 3, *d);
        else {
            const auto& text = std::get<std::string>(value.value);
            sqlite3_bind_text(write, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        return Run(write, key, [](sqlite3_stmt*) {});
    }

    // The pending writes as statements of the open transaction; false at the first that fails.
    bool ApplyPending() {
        bool ok = true;
        // The clear must run before the writes, to match Read, which looks at pending writes first
        // and treats other keys as gone. In a batch, DeleteAll followed by SetInt("a", 1) leaves
        // one row, a.
        if (pending.ClearsTable()) {
            ok = sqlite3_step(removeAll) == SQLITE_DONE;
            sqlite3_reset(removeAll);
        }
        for (const auto& [key, value] : pending.Writes()) {
            if (!ok) break;
            // An entry without a value is a deletion. Deleting a key the table lacks still ends in
            // SQLITE_DONE and counts as success.
            ok = value ? Store(key, *value) : Run(remove, key, [](sqlite3_stmt*) {});
        }
        return ok;
    }

    // Commits every pending write in one transaction; on failure everything stays pending.
    bool Commit() {
        // Nothing to save is a success even without a connection, so this test comes before the
        // one on `write`.
        if (pending.Empty()) return true;
        if (!write) return false;
        if (!retried.Run(db, Where(), pending.Count(), [this] { return ApplyPending(); })) return false;
        // The mutex has been held since before Run, so no change can have slipped in and this
        // drops just what was committed.
        pending.Clear();
        return true;
    }

    void Write(std::string_view key, std::optional<PrefsValue> value) {
        std::lock_guard lock(mutex);
        if (access == Access::ReadOnly) {
            Log::Error("Prefs: {} is open for reading only; '{}' is not written", file.string(),
                       PrintableText(key));
            return;
        }
        pending.Set(key, std::move(value));
        // The result is not passed on: after a failure the change stays pending, and the next
        // write, Save or the destructor tries again.
        if (batchDepth == 0) Commit();
    }

    // The value of `key` if it has one of `type`: pending writes first, then the file.
    std::optional<PrefsValue> Read(std::string_view key) const {
        std::lock_guard lock(mutex);
        // Find gives null for a key with no pending change, but a pointer to an empty optional for
        // a pending deletion. The second must be returned as it is, to hide the row still in the
        // file.
        if (const std::optional<PrefsValue>* waiting = pending.Find(key)) return *waiting;
        // The old rows remain in the table until the commit, but already count as deleted.
        if (pending.ClearsTable()) return std::nullopt;
        std::optional<PrefsValue> found;
        // The lambda fills `found` only when a row arrives, so an absent key and a failed query
        // look the same to the caller.
        const_cast<Impl*>(this)->Run(select, key, [&](sqlite3_stmt* stmt) {
            // The type column tells what was stored, while the switch goes by how SQLite holds the
            // value. The two can disagree in an edited file, so the getters check both.
            PrefsValue value{static_cast<ValueType>(sqlite3_column_int(stmt, 0)), std::int64_t{0}};
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_INTEGER:
                    value.value = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 1));
                    break;
                case SQLITE_FLOAT:
                    value.value = sqlite3_column_double(stmt, 1);
                    break;
                // SQLite stores a NaN as NULL.
                case SQLITE_NULL:
                    value.value = std::numeric_limits<double>::quiet_NaN();
                    break;
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                    value.value = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1)))
                                       : std::string();
                    if (sqlite3_column_type(stmt, 1) == SQLITE_BLOB) value.type = ValueType{0};
                }
            }
            found = std::move(value);
        });
        return found;
    }
};

namespace {

// Narrows a Float before formatting: 0.1f is held as the double 0.10000000149011612, and the cast
// gives ToText 0.1f again. ReadEntries does the same for table rows, so a value is listed alike
// before and after its commit.
std::string AsText(const PrefsValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value.value)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&value.value))
        return value.type == ValueType::Float ? ToText(static_cast<float>(*d)) : ToText(*d);
    return std::get<std::string>(value.value);
}

}  // namespace

// Does not throw for a file it cannot use; IsPersistent and OpenError tell the caller. An empty
// path gives an in-memory store that is writable whatever access was asked for, since a read-only
// one would stay empty.
PrefsStore::PrefsStore(const fs::path& file, Access access) : _impl(std::make_unique<Impl>()) {
    _impl->file = file;
    _impl->access = access;
    if (file.empty()) {
        _impl->access = Access::ReadWrite;
        _impl->ConnectInMemory();
    } else if (access == Access::ReadOnly) {
        _impl->OpenReadOnly();
    } else {
        _impl->OpenFile();
    }
}

PrefsStore::PrefsStore() : _impl(std::make_unique<Impl>()) {
    _impl->ConnectInMemory();
}

// Defaulted here, where Impl is a complete type that unique_ptr can delete; Impl's destructor
// makes the last attempt to save.
PrefsStore::~PrefsStore() = default;

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const std::optional<PrefsValue> value = _impl->Read(key);
    // Types are not converted: a key stored as the string "5" gives the default.
    if (!value || value->type != ValueType::Int) return defaultValue;
    // The file may have been edited by hand: only a 32-bit integer counts.
    const auto* stored = std::get_if<std::int64_t>(&value->value);
    // 3000000000 fits SQLite's 64-bit integer but not an int, so it gives the default and not a
    // wrapped number.
    if (!stored || *stored < INT32_MIN || *stored > INT32_MAX) return defaultValue;
    return static_cast<int>(*stored);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const std::optional<PrefsValue> value = _impl->Read(key);
    if (!value || value->type != ValueType::Float) return defaultValue;
    if (auto* d = std::get_if<double>(&value->value)) return static_cast<float>(*d);
    // SQLite can hand back a whole number as an integer, through column affinity or a hand edit; a
    // stored 2 then reads as 2.0f.
    if (auto* i = std::get_if<std::int64_t>(&value->value)) return static_cast<float>(*i);
    return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::optional<PrefsValue> value = _impl->Read(key);
    if (!value || value->type != ValueType::String) return std::string(defaultValue);
    if (auto* text = std::get_if<std::string>(&value->value)) return *text;
    return std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    _impl->Write(key, PrefsValue{ValueType::Int, std::int64_t{value}});
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // A float widens to a double exactly, so the value reads back bit for bit.
    _impl->Write(key, PrefsValue{ValueType::Float, static_cast<double>(value)});
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    _impl->Write(key, PrefsValue{ValueType::String, std::string(value)});
}

// True for a key of any type, so a getter of another type can still return its default.
bool PrefsStore::HasKey(std::string_view key) const {
    return _impl->Read(key).has_value();
}

void PrefsStore::DeleteKey(std::string_view key) {
    _impl->Write(key, std::nullopt);
}

// A read-only store ignores the call without a log line. Inside a batch the rows stay in the table
// until the last EndBatch, though reads already miss them.
void PrefsStore::DeleteAll() {
    std::lock_guard lock(_impl->mutex);
    if (_impl->access == Access::ReadOnly) return;
    _impl->pending.DeleteAll();
    if (_impl->batchDepth == 0) _impl->Commit();
}

// Lists the store as if the pending changes were committed: table rows first, then pending values
// over them and pending deletions taken out. Nullopt means no connection or a failed listing, as
// opposed to an empty store.
std::optional<std::vector<std::pair<std::string, std::string>>> PrefsStore::ReadEntries() const {
    std::lock_guard lock(_impl->mutex);
    const PrefsPending& pending = _impl->pending;
    // The map puts pending keys in their sorted place among the rows, so the result is in key
    // order.
    std::map<std::string, std::string> entries;
    if (!_impl->db) return std::nullopt;
    if (!pending.ClearsTable()) {
        SqliteFile::Query query(_impl->db, "SELECT key, type, value FROM prefs ORDER BY key");
        int rc;
        while ((rc = query.Step()) == SQLITE_ROW) {
            const auto type = static_cast<ValueType>(query.Int(1));
            entries[query.Text(0)] =
                type == ValueType::Float ? ToText(static_cast<float>(query.Double(2))) : query.Text(2);
        }
        if (rc != SQLITE_DONE) {
            Log::Error("Prefs: cannot list the keys of {} ({})", _impl->Where(), sqlite3_errmsg(_impl->db));
            return std::nullopt;
        }
    }
    for (const auto& [key, value] : pending.Writes()) {
        if (value)
            entries[key] = AsText(*value);
        else
            entries.erase(key);
    }
    return std::vector<std::pair<std::string, std::string>>(entries.begin(), entries.end());
}

// Turns a failed listing into an empty one; a caller that must tell them apart uses ReadEntries.
std::vector<std::pair<std::string, std::string>> PrefsStore::Entries() const {
    return ReadEntries().value_or(std::vector<std::pair<std::string, std::string>>{});
}

bool PrefsStore::Save() {
    std::lock_guard lock(_impl->mutex);
    // Inside a batch this reports true without committing; the changes wait for the last EndBatch.
    return _impl->batchDepth > 0 || _impl->Commit();
}

void PrefsStore::BeginBatch() {
    std::lock_guard lock(_impl->mutex);
    ++_impl->batchDepth;
}

void PrefsStore::EndBatch() {
    std::lock_guard lock(_impl->mutex);
    // Batches nest: Begin, Begin, End, End takes the depth through 1, 2, 1, 0, and only the last
    // End commits. An End without a Begin is ignored, so the depth stays at 0 or above.
    if (_impl->batchDepth > 0 && --_impl->batchDepth == 0) _impl->Commit();
}

size_t PrefsStore::PendingWrites() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->pending.Count();
}

// Needs no lock, like OpenError and File: these fields are set during construction and not changed
// afterwards.
bool PrefsStore::IsPersistent() const {
    return _impl->persistent;
}

const std::string& PrefsStore::OpenError() const {
    return _impl->openError;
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

// Destroying the store tries to save what still waits. A later Store call makes an in-memory store
// and does not reopen the file.
void Prefs::Close() {
    CurrentStore().reset();
}

// Before Open, or after Close, the first call creates an in-memory store. The reference dies with
// the next Open or Close, so callers must not keep it across them.
PrefsStore& Prefs::Store() {
    auto& store = CurrentStore();
    if (!store) store = std::make_unique<PrefsStore>();
    return *store;
}

}  // namespace Engine
