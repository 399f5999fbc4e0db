/*
 * File-level helpers for SQLite stores: the open flags, the switch to the write-ahead log, a small
 * statement wrapper, and the tests and renames that set a bad database aside. Query keeps the
 * result of its prepare and returns it from Step, so a caller checks one code for both. A database
 * counts as its main file plus the side files SQLite puts next to it, and MoveAside keeps them
 * together under one new name. File system calls take an error_code, so their failures come back
 * as results.
 */
#include "engine/services/SqliteFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/services/Log.h"

namespace Engine::SqliteFile {

namespace fs = std::filesystem;

namespace {
constexpr const char* SideFileSuffixes[] = {"-journal", "-wal", "-shm"};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}
}  // namespace

// Only the writable form may create the file. With NOFOLLOW, SQLite refuses a path that is a
// symbolic link.
int OpenFlags(bool writable) {
    return SQLITE_OPEN_NOFOLLOW |
           (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
}

int UseWriteAheadLog(sqlite3* db, int busyMilliseconds, std::string& reason) {
    // Switching a new file to the log takes its exclusive lock without calling the busy handler, so stores
    // opening one new file at the same moment are refused at once: try again for as long as the busy wait.
    constexpr auto Pause = std::chrono::milliseconds(5);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMilliseconds);
    int rc;
    std::string journalMode;
    for (;;) {
        // Built anew on each turn, so the refused statement is finalised before the pause.
        Query mode(db, "PRAGMA journal_mode=WAL");
        rc = mode.Step();
        if (rc == SQLITE_ROW) {
            journalMode = mode.Text(0);
            break;
        }
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= giveUp) {
            reason = sqlite3_errmsg(db);
            return rc;
        }
        std::this_thread::sleep_for(Pause);
    }
    if (journalMode != "wal") {
        reason = "the write-ahead log cannot be used (journal mode " + journalMode + ")";
        return SQLITE_CANTOPEN;
    }
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db);
    return rc;
}

// A failed prepare leaves the statement null, which the destructor's finalize accepts.
Query::Query(sqlite3* db, const char* sql) : _rc(sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr)) {}

Query::~Query() {
    sqlite3_finalize(_stmt);
}

int Query::Step() {
    return _rc == SQLITE_OK ? sqlite3_step(_stmt) : _rc;
}

std::string Query::Text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and
    // sqlite3_column_bytes then gives the converted length. Using that length keeps embedded NULs;
    // an SQL NULL reads as an empty string.
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                : "";
}

int Query::Int(int column) const {
    return sqlite3_column_int(_stmt, column);
}

double Query::Double(int column) const {
    return sqlite3_column_double(_stmt, column);
}

bool HasForeignHeader(const fs::path& file) {
    static constexpr char Magic[] = "SQLite format 3";  // 16 bytes with the terminating NUL
    // A pipe, socket or device is no database, and reading one would block.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_fifo(status) || fs::is_socket(status) || fs::is_character_file(status) ||
        fs::is_block_file(status))
        return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;  // missing (a new store) or unreadable (SQLite reports it)
    char header[sizeof Magic] = {};
    in.read(header, sizeof header);
    // An empty file is not foreign, since SQLite takes it for a new database. A short one is
    // compared with its zero padding: a file holding just "SQLite" differs at the seventh byte and
    // is foreign.
    return in.gcount() > 0 && !std::equal(header, header + sizeof header, Magic);
}

bool IsLink(const fs::path& file) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(file, ec));
}

// Looks at the link itself, so a link whose target is gone still counts as existing.
bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// Returns the new path, or nullopt with `error` set when the main file could not be renamed; the
// side files have not been touched then.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(std::time(nullptr)));
    const fs::path base = WithSuffix(file, ".corrupt-" + stamp);
    fs::path target = base;
    // A name is also taken when only a side file of it is left, as SQLite would pair that file
    // with the database moved there.
    auto taken = [](const fs::path& candidate) {
        if (Exists(candidate)) return true;
        for (const char* suffix : SideFileSuffixes)
            if (Exists(WithSuffix(candidate, suffix))) return true;
        return false;
    };
    // Tries the stamped name first, then the same name with -1, -2 and so on.
    for (int n = 1; taken(target); ++n) target = WithSuffix(base, fmt::format("-{}", n));

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // The log may hold commits the main file lacks, so it goes along. One left behind would sit
    // beside the next database created at the old path, so a side file that cannot be moved is
    // removed.
    for (const char* suffix : SideFileSuffixes) {
        const fs::path side = WithSuffix(file, suffix);
        if (!Exists(side)) continue;
        fs::rename(side, WithSuffix(target, suffix), ec);
        if (ec && !fs::remove(side, ec))
            Log::Error("SQLite: could not move or remove {} ({})", side.string(), ec.message());
    }
    return target;
}

}  // namespace Engine::SqliteFile
