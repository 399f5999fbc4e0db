// Our analytics service: once initialised, it records the run's events (the session start, progression
// events, the session end) in the durable outbox of the data directory, in order, through a writer thread
// (so that recording costs a frame no commit), and, when the collector's keys are set, drains the outbox to
// the collector on a transport thread. One per runtime; reached with AnalyticsService::Current().
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/Subsystem.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsTransport.h"
#include "sdk/services/OutboxWriter.h"
#include "sdk/services/ProgressionStatus.h"

namespace Quillfen::SDK::Services {

class AnalyticsService final : public Engine::Subsystem {
public:
    // The outbox file in the data directory.
    static constexpr const char* OutboxFileName = "analytics_outbox.sqlite";
    // Outbox values of the install.
    static constexpr const char* SessionCountKey = "session_num";

    // The running runtime's service.
    static AnalyticsService& Current();

    // Opens the outbox (<data dir>/analytics_outbox.sqlite, or one in memory for a run without a data
    // directory), records the session start and starts the transport when the collector's settings allow.
    // Needs the service's component (AnalyticsServiceHost) in a loaded scene; without it the service stays
    // uninitialised, with an error line. A second call changes nothing.
    void Initialize();
    bool IsInitialized() const { return _writer != nullptr; }

    // Records one event; before initialisation it is dropped with a warning (fire and forget either way).
    // The event is durable in the outbox moments after the call, on the writer's thread; a normal quit
    // stores every event recorded.
    void AddProgressionEvent(ProgressionStatus status, std::string_view progression);

    // The outbox, once every event recorded so far has reached it; null until initialised.
    const AnalyticsOutbox* Outbox() { return _writer ? &_writer->Outbox() : nullptr; }
    // The transport, null while it is off.
    const AnalyticsTransport* Transport() const { return _transport.get(); }
    // How a transport started later sends (tests shorten the pauses).
    void SetTransportOptions(const TransportOptions& options) { _transportOptions = options; }

    // Records the session end, lets the transport send what it can within its time limit and closes the
    // outbox; runs after the scenes were torn down, so their last reports are in.
    void Shutdown() override;

private:
    void Record(std::string category, std::string eventId = {}, std::int64_t length = 0);
    void StartTransport(const AnalyticsOutbox& outbox);

    // Declared after the transport, so that the writer is gone (every event stored) before the transport.
    std::unique_ptr<AnalyticsTransport> _transport;
    std::unique_ptr<OutboxWriter> _writer;
    TransportOptions _transportOptions;
    std::string _sessionId;
    std::int64_t _sessionNum = 0;
    std::chrono::steady_clock::time_point _sessionStart;
    bool _warnedUninitialised = false;
};

}  // namespace Quillfen::SDK::Services
