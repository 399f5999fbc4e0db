// The transport's thread: steps the uploader, waits for new events or out a back-off, and ends within the
// flush time limit once stopped.
#include "sdk/services/AnalyticsTransport.h"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/services/Log.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/CollectorUploader.h"

namespace Quillfen::SDK::Services {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds BackoffDelay(int failures, std::chrono::milliseconds first,
                                       std::chrono::milliseconds cap, double unit) {
    std::chrono::milliseconds delay = std::min(first, cap);
    for (int i = 1; i < failures && delay < cap; ++i) delay = std::min(delay * 2, cap);
    const double jittered = static_cast<double>(delay.count()) * (0.5 + 0.5 * std::clamp(unit, 0.0, 1.0));
    return std::chrono::milliseconds(static_cast<std::int64_t>(jittered));
}

AnalyticsTransport::AnalyticsTransport(std::filesystem::path outboxFile, AnalyticsSettings settings,
                                       TransportOptions options)
    : _file(std::move(outboxFile)), _options(options), _client(std::move(settings), options.timeouts) {
    _thread = std::thread([this] { Run(); });
}

AnalyticsTransport::~AnalyticsTransport() {
    Stop();
}

void AnalyticsTransport::Notify() {
    {
        std::lock_guard lock(_mutex);
        _notified = true;
    }
    _wake.notify_one();
}

void AnalyticsTransport::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            if (!_thread.joinable()) return;
        } else {
            _stopping = true;
            _flushDeadline = Clock::now() + _options.flushTimeLimit;
            // A request under way gives up at the limit too.
            _client.SetDeadline(_flushDeadline);
        }
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

AnalyticsTransport::Status AnalyticsTransport::CurrentStatus() const {
    std::lock_guard lock(_mutex);
    return _status;
}

void AnalyticsTransport::Run() {
    // The thread's own connection: SQLite connections are not shared between threads here.
    AnalyticsOutbox outbox(_file);
    CollectorUploader uploader(outbox, _client, _options.batchSize);
    // Its own generator: the game's global one must stay untouched for deterministic runs.
    std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int failures = 0;

    std::unique_lock lock(_mutex);
    while (true) {
        lock.unlock();
        const CollectorUploader::Outcome outcome = uploader.Step();
        lock.lock();
        _status = {uploader.SentCount(), uploader.RejectedCount(),
                   outcome == CollectorUploader::Outcome::Stopped, uploader.LastError()};
        switch (outcome) {
            case CollectorUploader::Outcome::Sent:
                failures = 0;
                if (_stopping && Clock::now() >= _flushDeadline) return;
                break;
            case CollectorUploader::Outcome::Idle:
                if (_stopping) return;
                _wake.wait(lock, [&] { return _notified || _stopping; });
                _notified = false;
                break;
            case CollectorUploader::Outcome::Retry: {
                // A failure while flushing at quitting ends the thread: the rest waits for the next run.
                if (_stopping) return;
                const auto delay =
                    BackoffDelay(++failures, _options.firstBackoff, _options.maxBackoff, unit(random));
                // Stopping cuts the pause short: the flush makes one more attempt.
                _wake.wait_for(lock, delay, [&] { return _stopping; });
                break;
            }
            case CollectorUploader::Outcome::Stopped:
                _wake.wait(lock, [&] { return _stopping; });
                return;
        }
    }
}

}  // namespace Quillfen::SDK::Services
