// The checkpointer's thread: one passive checkpoint per request, through a connection opened on first use.
#include "engine/services/WalCheckpointer.h"

#include <sqlite3.h>

#include <utility>

#include "engine/services/SqliteFile.h"

namespace Engine {

namespace {
// The checkpoint never waits for the game's connection: a passive one copies what it can, and a later one
// goes on from there.
constexpr int CheckpointBusyMilliseconds = 100;

sqlite3* Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SqliteFile::OpenFlags(true) & ~SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, CheckpointBusyMilliseconds);
    // A connection sees the file's log only once it has read the file.
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    return db;
}
}  // namespace

WalCheckpointer::WalCheckpointer(std::filesystem::path file, int pages)
    : _file(std::move(file)), _pages(pages) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

void WalCheckpointer::Attach(sqlite3* db) {
    sqlite3_wal_hook(db, &WalCheckpointer::OnCommit, this);
}

void WalCheckpointer::Detach(sqlite3* db) {
    if (db) sqlite3_wal_hook(db, nullptr, nullptr);
}

int WalCheckpointer::OnCommit(void* self, sqlite3*, const char*, int pages) {
    auto& checkpointer = *static_cast<WalCheckpointer*>(self);
    if (pages < checkpointer._pages) return SQLITE_OK;
    {
        std::lock_guard lock(checkpointer._mutex);
        if (checkpointer._asked || checkpointer._stopping) return SQLITE_OK;
        checkpointer._asked = true;
        if (!checkpointer._thread.joinable())
            checkpointer._thread = std::thread([&checkpointer] { checkpointer.Run(); });
    }
    checkpointer._wake.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::Wait() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_asked && !_running; });
}

int WalCheckpointer::Checkpoints() {
    std::lock_guard lock(_mutex);
    return _checkpoints;
}

void WalCheckpointer::Run() {
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _running = false;
            _idle.notify_all();
            _wake.wait(lock, [this] { return _asked || _stopping; });
            if (_stopping) break;
            _asked = false;
            _running = true;
        }
        if (!db) db = Open(_file);
        if (!db) continue;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        std::lock_guard lock(_mutex);
        ++_checkpoints;
    }
    sqlite3_close(db);
    std::lock_guard lock(_mutex);
    _running = false;
    _idle.notify_all();
}

}  // namespace Engine
