// Moves events from the outbox to the collector, one request per step: `init` first (is the game enabled,
// what is the server's time), then the oldest pending events in batches. An event leaves the pending state
// only when the collector acknowledged it, or refused it alone as malformed. What the steps report tells
// the caller whether to go on, wait and retry, or stop.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/CollectorClient.h"
#include "sdk/services/CollectorProtocol.h"

namespace Quillfen::SDK::Services {

class CollectorUploader {
public:
    // The outbox value that keeps the last send error for the command line.
    static constexpr const char* LastErrorKey = "last_send_error";

    enum class Outcome {
        Idle,     // nothing pending
        Sent,     // a request was answered; go on
        Retry,    // no answer, or the collector failed: try again after a pause
        Stopped,  // the keys were refused or the game is disabled: nothing more is sent in this run
    };

    // `batchSize`: events per request at most.
    CollectorUploader(AnalyticsOutbox& outbox, CollectorClient& client, size_t batchSize);

    Outcome Step();

    std::int64_t SentCount() const { return _sent; }
    std::int64_t RejectedCount() const { return _rejected; }
    const std::string& LastError() const { return _lastError; }

private:
    Outcome Init();
    Outcome SendBatch();
    // Stops for the rest of the run with one warning.
    Outcome Stop(const std::string& why);
    Outcome Fail(const std::string& error);
    // A 400 on several events: the batch is sent again in halves until the bad event stands alone.
    void Split(std::vector<AnalyticsOutbox::Entry> batch);

    AnalyticsOutbox& _outbox;
    CollectorClient& _client;
    size_t _batchSize;
    CollectorProtocol::Device _device = CollectorProtocol::ThisDevice();
    bool _initialized = false;
    bool _stopped = false;
    std::int64_t _clockOffset = 0;
    std::vector<std::vector<AnalyticsOutbox::Entry>> _halves;  // the next batch last
    std::set<std::string> _reportedRejections;                 // categories already logged
    std::int64_t _sent = 0;
    std::int64_t _rejected = 0;
    std::string _lastError;
};

}  // namespace Quillfen::SDK::Services
