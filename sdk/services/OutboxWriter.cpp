// The outbox writer's thread: takes the events handed over, in order, and appends them one by one.
#include "sdk/services/OutboxWriter.h"

#include <utility>

namespace Quillfen::SDK::Services {

// Append queues events under _mutex, and Run swaps the whole queue out and stores it without the
// lock, so Append never waits for a commit. _writing covers events taken but not yet stored; Flush
// therefore waits for an empty queue and a false _writing. The thread starts in the constructor's
// body, when the members it uses exist.
OutboxWriter::OutboxWriter(std::unique_ptr<AnalyticsOutbox> outbox, std::function<void()> stored)
    : _outbox(std::move(outbox)), _stored(std::move(stored)) {
    _thread = std::thread([this] { Run(); });
}

OutboxWriter::~OutboxWriter() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void OutboxWriter::Append(AnalyticsEvent event) {
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(event));
    }
    _wake.notify_one();
}

void OutboxWriter::Flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_writing; });
}

const AnalyticsOutbox& OutboxWriter::Outbox() {
    Flush();
    return *_outbox;
}

void OutboxWriter::Run() {
    std::vector<AnalyticsEvent> batch;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _writing = false;
            _idle.notify_all();
            _wake.wait(lock, [this] { return !_queue.empty() || _stopping; });
            // An empty queue here means _stopping; events still queued at that point are stored
            // first.
            if (_queue.empty()) return;
            batch.swap(_queue);
            _writing = true;
        }
        bool anyStored = false;
        // Append stands left of the ||, so it runs for every event even after one was stored.
        for (const AnalyticsEvent& event : batch) anyStored = _outbox->Append(event) || anyStored;
        // Without this, the next swap would put the stored events back into _queue.
        batch.clear();
        if (anyStored && _stored) _stored();
    }
}

}  // namespace Quillfen::SDK::Services
