// File-level care of SQLite stores shared by the preferences store and other local databases: refusing a
// file that is not a database, and moving a damaged one aside with its side files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Engine::SqliteFile {

// True for a non-empty file that does not start with SQLite's header. Such a file is refused before
// SQLite opens it, because opening would already discard its side files (SQLite drops a journal it cannot
// match and deletes the WAL when the connection closes), which belong with the copy moved aside.
bool HasForeignHeader(const std::filesystem::path& file);

// True when the path names anything, a dangling link included.
bool Exists(const std::filesystem::path& file);

// Renames `file` and its side files (-journal, -wal, -shm) to <file>.corrupt-<YYYYMMDD-HHMMSS>[-n];
// returns the new name, or nullopt with `error` set when the file could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error);

}  // namespace Engine::SqliteFile
