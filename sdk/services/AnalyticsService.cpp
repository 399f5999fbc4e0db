// The analytics service: initialisation against its scene component and the outbox, the session's
// events, and the transport's start and stop.
#include "sdk/services/AnalyticsService.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "sdk/services/AnalyticsServiceHost.h"
#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/CollectorUploader.h"

namespace Quillfen::SDK::Services {

// Runs one analytics session from Initialize to Shutdown. Initialize opens the outbox, takes the
// next session number, starts the transport if settings and outbox allow it, and hands the outbox
// to the writer. Session and progression events alike then pass through Record, which stamps them
// with the session's identity and appends them to the writer, whose callback notifies the
// transport. A non-null _writer marks the service as initialised, so progression events before
// Initialize or after Shutdown are dropped.
AnalyticsService& AnalyticsService::Current() {
    return Engine::Runtime::Current().Get<AnalyticsService>();
}

void AnalyticsService::Initialize() {
    if (_writer) {
        Engine::Log::Warning("AnalyticsService: already initialised.");
        return;
    }
    if (!Engine::FindObjectOfType<AnalyticsServiceHost>()) {
        Engine::Log::Error(
            "AnalyticsService: cannot initialise without an AnalyticsServiceHost in the scene; progression "
            "events are not recorded.");
        return;
    }
    const auto& dataDirectory = Engine::Runtime::Current().options().dataDirectory;
    std::unique_ptr<AnalyticsOutbox> outbox;
    if (dataDirectory.empty()) {
        outbox = std::make_unique<AnalyticsOutbox>();
        Engine::Log::Info("AnalyticsService: initialised; no data directory, so events are kept in memory.");
    } else {
        outbox = std::make_unique<AnalyticsOutbox>(dataDirectory / OutboxFileName);
        Engine::Log::Info("AnalyticsService: initialised; progression events go to the outbox.");
    }
    // The install's session count lives with the events it annotates.
    _sessionNum = std::atoll(outbox->Value(SessionCountKey).c_str()) + 1;
    // An unset count reads as "", which atoll turns into 0, so the first session is number 1 and a
    // stored "7" makes this one 8. Storing it now means a run that never reaches Shutdown still
    // uses up its number.
    outbox->SetValue(SessionCountKey, std::to_string(_sessionNum));
    _sessionId = NewUuid();
    _sessionStart = std::chrono::steady_clock::now();
    // Must come before the writer is made: the outbox is moved away there, and the callback
    // captures the transport pointer as it stands then, null when no transport was started.
    StartTransport(*outbox);
    _writer = std::make_unique<OutboxWriter>(std::move(outbox), [transport = _transport.get()] {
        if (transport) transport->Notify();
    });
    Record(AnalyticsEvent::SessionStart);
}

void AnalyticsService::StartTransport(const AnalyticsOutbox& outbox) {
    const auto& options = Engine::Runtime::Current().options();
    const AnalyticsSettings settings = AnalyticsSettings::Load(options.dataDirectory, options.buildKind);
    if (const auto problem = settings.Problem()) {
        Engine::Log::Warning(
            "AnalyticsService: nothing is sent to the collector ({0}); events stay in the outbox.", *problem);
        return;
    }
    if (!outbox.IsPersistent()) {
        Engine::Log::Warning("AnalyticsService: nothing is sent to the collector without an outbox file.");
        return;
    }
    // The transport gets the file's path, not the outbox object, which is why an outbox in memory
    // cannot be sent.
    _transport = std::make_unique<AnalyticsTransport>(outbox.File(), settings, _transportOptions);
    Engine::Log::Info("AnalyticsService: sending events to {0}.", settings.baseUrl);
}

void AnalyticsService::Record(std::string category, std::string eventId, std::int64_t length) {
    AnalyticsEvent event;
    event.category = std::move(category);
    event.eventId = std::move(eventId);
    event.length = length;
    event.eventUuid = NewUuid();
    event.sessionId = _sessionId;
    event.sessionNum = _sessionNum;
    event.clientTs = static_cast<std::int64_t>(std::time(nullptr));
    _writer->Append(std::move(event));
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
    if (!_writer) {
        if (!_warnedUninitialised)
            Engine::Log::Warning(
                "AnalyticsService: progression events before initialisation are dropped (first: {0} {1}).",
                Engine::ToText(status), progression);
        _warnedUninitialised = true;
        return;
    }
    Record(AnalyticsEvent::Progression, ProgressionEventId(status, progression));
    const auto* host = Engine::FindObjectOfType<AnalyticsServiceHost>();
    // The event is already recorded here, so a missing host costs only the log line.
    if (host && host->logEvents)
        Engine::Log::Info("AnalyticsService: progression event {0} {1}", Engine::ToText(status), progression);
}

void AnalyticsService::Shutdown() {
    if (_writer) {
        // The steady clock keeps changes of the device's time out of the length, and the cast
        // drops fractions: 95.9 s is recorded as 95.
        const auto length = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::steady_clock::now() - _sessionStart);
        Record(AnalyticsEvent::SessionEnd, "", length.count());
    }
    // Every event reaches the outbox before the transport sends its last batch.
    _writer.reset();
    // Stopped only after the writer is gone, since the writer's callback holds a raw pointer to
    // the transport.
    if (_transport) _transport->Stop();
    _transport.reset();
}

}  // namespace Quillfen::SDK::Services

ENGINE_REGISTER_SUBSYSTEM(Quillfen::SDK::Services::AnalyticsService, Engine::SubsystemRank::Services)
