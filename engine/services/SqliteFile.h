// Care of SQLite stores shared by the preferences store and other local databases: refusing a file that
// is not a database, the write-ahead log, one-shot queries, and moving a damaged file aside with its side
// files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::SqliteFile {

// Flags for opening a store: never through a symbolic link, so that a link planted in the data directory
// cannot make the game write into another file.
int OpenFlags(bool writable);

// Write-ahead log with full syncs: a commit has reached the disk (the log's fdatasync) when it returns,
// and no later step (such as deleting a rollback journal) decides whether it survives a power cut.
// A file another connection is switching at the same moment is waited for up to `busyMilliseconds`, the
// connection's busy timeout. SQLITE_OK, or the error with `reason` set.
int UseWriteAheadLog(sqlite3* db, int busyMilliseconds, std::string& reason);

// One prepared statement, finalized when it goes out of scope (which also ends its read).
class Query {
public:
    Query(sqlite3* db, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    // SQLITE_ROW, SQLITE_DONE or the error of preparing or stepping.
    int Step();
    std::string Text(int column) const;
    int Int(int column) const;
    double Double(int column) const;

private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc;
};

// True for a pipe, socket or device, and for a non-empty file that does not start with SQLite's header. Such
// a file is refused before SQLite opens it, because opening would already discard its side files (SQLite
// drops a journal it cannot match and deletes the WAL when the connection closes), which belong with the copy
// moved aside.
bool HasForeignHeader(const std::filesystem::path& file);

// True when the path itself is a symbolic link (dangling or not): a store never opens one.
bool IsLink(const std::filesystem::path& file);

// True when the path names anything, a dangling link included.
bool Exists(const std::filesystem::path& file);

// Renames `file` and its side files (-journal, -wal, -shm) to <file>.corrupt-<YYYYMMDD-HHMMSS>[-n];
// returns the new name, or nullopt with `error` set when the file could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error);

}  // namespace Engine::SqliteFile
