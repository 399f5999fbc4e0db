// Opening a preferences database: write-ahead log with full syncs, then the integrity and schema checks
// and the table's creation inside one write transaction, so that no read is held open while writing.
#pragma once

#include <string>

struct sqlite3;

namespace Engine::PrefsDatabase {

// The type column: a value read as another type than it was written reads as the caller's default.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

enum class OpenStatus { Ok, Corrupt, Unusable };

struct OpenOutcome {
    OpenStatus status;
    std::string reason;
};

// How long a connection waits for another process's write lock before giving up on one attempt. Readers
// never hold writers up in the write-ahead log, so a write waits only while another process commits; a
// write that still finds the lock is kept and retried, never dropped.
constexpr int OpenBusyMilliseconds = 2000;
constexpr int WriteBusyMilliseconds = 1000;

// Brings a connection opened for writing to a checked store with our table. `onDisk` is false for the
// in-memory store, which needs no log and no checks.
OpenOutcome PrepareForWriting(sqlite3* db, bool onDisk);

// Checks a connection opened read-only: the table must exist and be exactly ours.
OpenOutcome CheckForReading(sqlite3* db);

// The outcome of a failed SQLite call: Corrupt for damage, Unusable for anything else.
OpenOutcome Failure(sqlite3* db, int rc);

}  // namespace Engine::PrefsDatabase
