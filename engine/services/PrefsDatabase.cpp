#include "engine/services/PrefsDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "engine/services/SqliteFile.h"

namespace Engine::PrefsDatabase {

namespace {

// `value` has no declared type, so SQLite keeps every value in the storage class it was written with (a
// declared NUMERIC, say, would turn the string "12" into an integer).
constexpr const char* CreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)";

bool IsCorruptionCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Lower case without white space: two declarations that differ only in those are the same table.
std::string Normalized(std::string sql) {
    std::erase_if(sql, [](unsigned char c) { return std::isspace(c) != 0; });
    std::transform(sql.begin(), sql.end(), sql.begin(), [](unsigned char c) { return std::tolower(c); });
    return sql;
}

enum class TableState { Missing, Ours, Foreign, Failed };

// Whether `prefs` is exactly the table CreateTable makes: same declaration (so no CHECK, DEFAULT or
// COLLATE of someone else's), and no trigger, view or index of its own that could change or refuse writes.
TableState InspectTable(sqlite3* db, OpenOutcome& outcome) {
    SqliteFile::Query kind(db, "SELECT type, sql FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE");
    int rc = kind.Step();
    if (rc == SQLITE_DONE) return TableState::Missing;
    if (rc != SQLITE_ROW) {
        outcome = Failure(db, rc);
        return TableState::Failed;
    }
    if (kind.Text(0) != "table") {
        outcome = {OpenStatus::Corrupt, "'prefs' is a " + kind.Text(0) + ", not a table"};
        return TableState::Foreign;
    }
    if (Normalized(kind.Text(1)) != Normalized(CreateTable)) {
        outcome = {OpenStatus::Corrupt, "the prefs table is declared otherwise than (key, type, value)"};
        return TableState::Foreign;
    }
    SqliteFile::Query extras(db,
                             "SELECT type, name FROM sqlite_master WHERE tbl_name = 'prefs' COLLATE NOCASE "
                             "AND type <> 'table' AND name NOT LIKE 'sqlite_autoindex_prefs_%'");
    rc = extras.Step();
    if (rc == SQLITE_ROW) {
        outcome = {OpenStatus::Corrupt,
                   "the prefs table has a " + extras.Text(0) + " '" + extras.Text(1) + "' of its own"};
        return TableState::Foreign;
    }
    if (rc != SQLITE_DONE) {
        outcome = Failure(db, rc);
        return TableState::Failed;
    }
    return TableState::Ours;
}

// True for a file with no table, view or index at all: a new one, or one being created.
bool HasNoSchema(sqlite3* db) {
    SqliteFile::Query any(db, "SELECT 1 FROM sqlite_master LIMIT 1");
    return any.Step() == SQLITE_DONE;
}

OpenOutcome CheckIntegrity(sqlite3* db) {
    SqliteFile::Query check(db, "PRAGMA quick_check(1)");
    const int rc = check.Step();
    if (rc != SQLITE_ROW) return Failure(db, rc);
    if (check.Text(0) != "ok") return {OpenStatus::Corrupt, "integrity check failed: " + check.Text(0)};
    return {OpenStatus::Ok, ""};
}

// The checks and the table's creation under one write lock, taken with the busy timeout honoured (a read
// upgraded to a write would fail at once instead of waiting).
OpenOutcome CheckAndCreateTable(sqlite3* db) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);
    OpenOutcome outcome{OpenStatus::Ok, ""};
    switch (InspectTable(db, outcome)) {
        case TableState::Missing:
            rc = sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) outcome = Failure(db, rc);
            break;
        case TableState::Ours:
        case TableState::Foreign:
        case TableState::Failed:
            break;
    }
    if (outcome.status == OpenStatus::Ok) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) outcome = Failure(db, rc);
    }
    if (outcome.status != OpenStatus::Ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return outcome;
}

}  // namespace

OpenOutcome Failure(sqlite3* db, int rc) {
    return {IsCorruptionCode(rc) ? OpenStatus::Corrupt : OpenStatus::Unusable,
            db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

OpenOutcome PrepareForWriting(sqlite3* db, bool onDisk) {
    // Waits out a short lock by another process instead of failing (and never mistakes it for damage).
    sqlite3_busy_timeout(db, OpenBusyMilliseconds);
    if (onDisk) {
        // Checked before the log is switched on, so that a damaged or foreign file is moved aside as it was
        // found; the table is inspected again under the write lock.
        if (OpenOutcome integrity = CheckIntegrity(db); integrity.status != OpenStatus::Ok) return integrity;
        OpenOutcome foreign{OpenStatus::Ok, ""};
        if (InspectTable(db, foreign) != TableState::Missing && foreign.status != OpenStatus::Ok)
            return foreign;
        std::string reason;
        if (int rc = SqliteFile::UseWriteAheadLog(db, OpenBusyMilliseconds, reason); rc != SQLITE_OK)
            return {IsCorruptionCode(rc) ? OpenStatus::Corrupt : OpenStatus::Unusable, reason};
    }
    OpenOutcome outcome = CheckAndCreateTable(db);
    if (outcome.status == OpenStatus::Ok && sqlite3_db_readonly(db, "main") == 1)
        return {OpenStatus::Unusable, "the file can only be read"};
    sqlite3_busy_timeout(db, WriteBusyMilliseconds);
    return outcome;
}

OpenOutcome CheckForReading(sqlite3* db) {
    sqlite3_busy_timeout(db, OpenBusyMilliseconds);
    OpenOutcome outcome{OpenStatus::Ok, ""};
    // A store another process is creating has no schema at all for a moment, until its table is committed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(OpenBusyMilliseconds);
    TableState state;
    // The schema is read before the table: it only grows, so a table missing after an empty schema is
    // still to come, while the other order could see the table missing and the schema just committed.
    for (;;) {
        const bool noSchema = HasNoSchema(db);
        state = InspectTable(db, outcome);
        if (state != TableState::Missing || !noSchema || std::chrono::steady_clock::now() >= giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    switch (state) {
        case TableState::Missing:
            return {OpenStatus::Unusable, "the file holds no preferences"};
        case TableState::Ours:
            return {OpenStatus::Ok, ""};
        case TableState::Foreign:
        case TableState::Failed:
            break;
    }
    return outcome;
}

}  // namespace Engine::PrefsDatabase
