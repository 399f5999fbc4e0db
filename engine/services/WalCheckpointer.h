// Checkpoints a store's write-ahead log on a thread of its own, through a connection of its own, once the
// log has grown past a number of pages: the connection the game commits through never copies the log back
// into the file inside a commit (SQLite's automatic checkpoint would, in whichever frame crossed the limit).
// A checkpoint only moves what is already durable in the log, so it changes nothing a crash could lose.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace Engine {

class WalCheckpointer {
public:
    static constexpr int DefaultPages = 1000;  // SQLite's own automatic limit

    // For the store at `file`; nothing runs until a log attached passes `pages`.
    explicit WalCheckpointer(std::filesystem::path file, int pages = DefaultPages);
    // Ends the thread (after a checkpoint under way) and closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Watches the commits of `db` (replacing its automatic checkpoints) until Detach.
    void Attach(sqlite3* db);
    // Before `db` closes.
    void Detach(sqlite3* db);

    // Waits until no checkpoint is asked for or under way.
    void Wait();
    // Checkpoints run so far.
    int Checkpoints();

private:
    static int OnCommit(void* self, sqlite3* db, const char* schema, int pages);
    void Run();

    std::filesystem::path _file;
    int _pages;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    bool _asked = false;
    bool _running = false;
    bool _stopping = false;
    int _checkpoints = 0;
    std::thread _thread;  // started by the first request
};

}  // namespace Engine
