// The collector's answers and what each does to the outbox: acknowledged events are marked sent, a
// malformed one is isolated, failures are kept for a retry, refused keys and a disabled game stop sending.
#include "sdk/services/CollectorUploader.h"

#include <ctime>
#include <utility>

#include <fmt/format.h>

#include "engine/services/Log.h"

namespace Quillfen::SDK::Services {

namespace {

// Drives the sending as a small state machine in which a Step makes at most one request: Init
// until it succeeds, then SendBatch, and nothing once _stopped is set. SendBatch takes its events
// from the outbox, or from _halves while a refused batch is being narrowed down. A request that
// fails leaves its batch where it was, so the next Step sends it again. Stop and Fail keep the
// reason in _lastError and in the outbox, where another run can read it.
std::vector<std::int64_t> Ids(const std::vector<AnalyticsOutbox::Entry>& batch) {
    std::vector<std::int64_t> ids;
    for (const auto& entry : batch) ids.push_back(entry.id);
    return ids;
}

// "no answer from the collector to init (Connection refused)", "the collector answered 503 to events".
std::string Describe(const CollectorReply& reply, std::string_view endpoint) {
    if (reply.status == 0)
        return fmt::format("no answer from the collector to {0} ({1})", endpoint, reply.error);
    return fmt::format("the collector answered {0} to {1}", reply.status, endpoint);
}

}  // namespace

// A batch size of 0 is raised to 1, since a batch must hold at least one event to make progress.
CollectorUploader::CollectorUploader(AnalyticsOutbox& outbox, CollectorClient& client, size_t batchSize)
    : _outbox(outbox), _client(client), _batchSize(batchSize == 0 ? 1 : batchSize) {}

CollectorUploader::Outcome CollectorUploader::Step() {
    if (_stopped) return Outcome::Stopped;
    if (!_initialized) return Init();
    return SendBatch();
}

CollectorUploader::Outcome CollectorUploader::Init() {
    const CollectorReply reply = _client.Post("init", CollectorProtocol::InitBody(_device));
    if (reply.status == 401) return Stop("the collector refused the game key or secret key (401)");
    if (reply.status != 200) return Fail(Describe(reply, "init"));
    const auto answer = CollectorProtocol::ReadInitAnswer(reply.body);
    if (!answer) return Fail("the collector's init answer is not one");
    if (!answer->enabled) return Stop("the collector has disabled this game");
    // Server time minus device time, in seconds: a server at 1700000100 and a device at 1700000040
    // give 60. It is taken once per run, when `init` succeeds.
    _clockOffset = answer->serverTs - static_cast<std::int64_t>(std::time(nullptr));
    _initialized = true;
    // Clears only the copy in memory, so that Fail treats the same error as new if it comes back.
    // The text stored in the outbox stays.
    _lastError.clear();
    return Outcome::Sent;
}

CollectorUploader::Outcome CollectorUploader::SendBatch() {
    // Waiting halves go before new events. The half is copied, not taken out, so that it is still
    // there when the request fails and is retried.
    std::vector<AnalyticsOutbox::Entry> batch =
        _halves.empty() ? _outbox.Pending(_batchSize) : _halves.back();
    if (batch.empty()) return Outcome::Idle;
    std::vector<AnalyticsEvent> events;
    for (const auto& entry : batch) events.push_back(entry.event);
    const std::string userId = _outbox.UserId();
    const CollectorReply reply =
        _client.Post("events", CollectorProtocol::EventsBody(events, userId, _device, _clockOffset));

    if (reply.status == 200) {
        if (!_halves.empty()) _halves.pop_back();
        if (!_outbox.Settle(Ids(batch), EventState::Sent))
            return Fail("the outbox could not mark events sent");
        _sent += static_cast<std::int64_t>(batch.size());
        _lastError.clear();
        return Outcome::Sent;
    }
    if (reply.status == 401) return Stop("the collector refused the game key or secret key (401)");
    // Any other status, 0 included, says nothing about the events themselves, so _halves and the
    // outbox stay as they are.
    if (reply.status != 400) return Fail(Describe(reply, "events"));
    // The refused batch must go before Split pushes its parts, or it would be sent whole again
    // after them.
    if (!_halves.empty()) _halves.pop_back();
    if (batch.size() > 1) {
        Split(std::move(batch));
        // Sent here means that the caller should go on at once; _sent does not grow, as no event
        // was accepted.
        return Outcome::Sent;
    }
    // The event alone is malformed: sending it again cannot help. Its content is not logged.
    const AnalyticsOutbox::Entry& bad = batch.front();
    if (!_outbox.Settle({bad.id}, EventState::Rejected)) return Fail("the outbox could not mark an event");
    ++_rejected;
    // insert reports true only for a category not yet in the set, which limits the warning to one
    // per category.
    if (_reportedRejections.insert(bad.event.category).second)
        Engine::Log::Warning(
            "AnalyticsTransport: the collector refused a '{0}' event as malformed; it is not sent again.",
            bad.event.category);
    return Outcome::Sent;
}

// The second half is pushed first, so that the older events are at the back and go out next. With
// four events of which the third is bad, the requests are 1-4 (400), 1-2 (200), 3-4 (400), 3 (400,
// rejected) and 4 (200). The batch has at least two events, so neither half is empty.
void CollectorUploader::Split(std::vector<AnalyticsOutbox::Entry> batch) {
    const auto middle = batch.begin() + static_cast<std::ptrdiff_t>(batch.size() / 2);
    std::vector<AnalyticsOutbox::Entry> first(batch.begin(), middle);
    std::vector<AnalyticsOutbox::Entry> second(middle, batch.end());
    _halves.push_back(std::move(second));
    _halves.push_back(std::move(first));
}

CollectorUploader::Outcome CollectorUploader::Stop(const std::string& why) {
    _stopped = true;
    _lastError = why;
    _outbox.SetValue(LastErrorKey, why);
    Engine::Log::Warning("AnalyticsTransport: {0}; nothing more is sent in this run and the events are kept.",
                         why);
    return Outcome::Stopped;
}

CollectorUploader::Outcome CollectorUploader::Fail(const std::string& error) {
    // Logged and stored when it changes, not on every retry.
    if (error != _lastError) {
        _outbox.SetValue(LastErrorKey, error);
        Engine::Log::Warning("AnalyticsTransport: {0}; the events are kept and sent later.", error);
    }
    _lastError = error;
    return Outcome::Retry;
}

}  // namespace Quillfen::SDK::Services
