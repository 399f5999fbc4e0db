// The analytics transport: a worker thread that drains the outbox file to the collector, so that the
// frame never waits for the network. The game only appends to the outbox and calls Notify; the thread
// reads and marks events through its own connection to the same file. Failures back off exponentially
// with jitter up to a cap; stopping sends what it can within a time limit and keeps the rest pending.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/CollectorClient.h"

namespace Quillfen::SDK::Services {

struct TransportOptions {
    size_t batchSize = 100;
    std::chrono::milliseconds firstBackoff{1000};
    std::chrono::milliseconds maxBackoff{300000};
    // How long stopping (the game quitting) may spend on sending what is pending.
    std::chrono::milliseconds flushTimeLimit{2000};
    CollectorClient::Timeouts timeouts;
};

// The pause before retry number `failures` (1 for the first): `first` doubled per failure up to `cap`,
// then drawn uniformly from its upper half so that many devices do not retry in step. `unit` is a draw
// from [0, 1).
std::chrono::milliseconds BackoffDelay(int failures, std::chrono::milliseconds first,
                                       std::chrono::milliseconds cap, double unit);

class AnalyticsTransport {
public:
    struct Status {
        std::int64_t sent = 0;
        std::int64_t rejected = 0;
        bool stopped = false;  // keys refused or game disabled
        std::string lastError;
    };

    // Starts the thread on the outbox at `outboxFile`; `settings` must have passed
    // AnalyticsSettings::Problem.
    AnalyticsTransport(std::filesystem::path outboxFile, AnalyticsSettings settings,
                       TransportOptions options);
    // Stops with the flush time limit.
    ~AnalyticsTransport();
    AnalyticsTransport(const AnalyticsTransport&) = delete;
    AnalyticsTransport& operator=(const AnalyticsTransport&) = delete;

    // New events are pending: the thread goes on at once, unless it is waiting out a back-off.
    void Notify();
    // Sends what it can until nothing is pending or the time limit is over, then ends the thread.
    void Stop();

    Status CurrentStatus() const;

private:
    void Run();

    std::filesystem::path _file;
    TransportOptions _options;
    CollectorClient _client;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _notified = false;
    bool _stopping = false;
    std::chrono::steady_clock::time_point _flushDeadline;
    Status _status;
    std::thread _thread;
};

}  // namespace Quillfen::SDK::Services
