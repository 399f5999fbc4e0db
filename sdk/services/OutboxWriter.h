// Appends the game's analytics events to the outbox on a thread of its own, so that a frame never spends
// the outbox's durable commit: an event handed over is stored (durable) moments later, in the order handed
// over, and at the latest when Flush or the writer's destruction returns. Only the writer's thread uses the
// outbox while events wait; the game reads it through Outbox, which waits for them first.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/services/AnalyticsEvent.h"
#include "sdk/services/AnalyticsOutbox.h"

namespace Quillfen::SDK::Services {

class OutboxWriter {
public:
    // Takes over `outbox`; `stored` runs on the writer's thread after events were stored.
    OutboxWriter(std::unique_ptr<AnalyticsOutbox> outbox, std::function<void()> stored);
    // Stores every event handed over, then ends the thread and closes the outbox.
    ~OutboxWriter();
    OutboxWriter(const OutboxWriter&) = delete;
    OutboxWriter& operator=(const OutboxWriter&) = delete;

    // Hands the event over and returns at once.
    void Append(AnalyticsEvent event);
    // Waits until every event handed over so far was stored, or kept by the outbox to be retried.
    void Flush();
    // The outbox, once every event handed over has reached it.
    const AnalyticsOutbox& Outbox();

private:
    void Run();

    std::unique_ptr<AnalyticsOutbox> _outbox;
    std::function<void()> _stored;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::vector<AnalyticsEvent> _queue;
    bool _writing = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace Quillfen::SDK::Services
