// The analytics service: initialisation against its scene component and the outbox, and event recording.
#include "sdk/services/AnalyticsService.h"

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "sdk/services/AnalyticsServiceHost.h"

namespace Quillfen::SDK::Services {

AnalyticsService& AnalyticsService::Current() {
    return Engine::Runtime::Current().Get<AnalyticsService>();
}

void AnalyticsService::Initialize() {
    if (_outbox) {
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
    if (dataDirectory.empty()) {
        _outbox = std::make_unique<AnalyticsOutbox>();
        Engine::Log::Info("AnalyticsService: initialised; no data directory, so events are kept in memory.");
    } else {
        _outbox = std::make_unique<AnalyticsOutbox>(dataDirectory / OutboxFileName);
        Engine::Log::Info("AnalyticsService: initialised; progression events go to the outbox.");
    }
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
    if (!_outbox) {
        if (!_warnedUninitialised)
            Engine::Log::Warning(
                "AnalyticsService: progression events before initialisation are dropped (first: {0} {1}).",
                Engine::ToText(status), progression);
        _warnedUninitialised = true;
        return;
    }
    if (!_outbox->Append(status, progression)) return;
    const auto* host = Engine::FindObjectOfType<AnalyticsServiceHost>();
    if (host && host->logEvents)
        Engine::Log::Info("AnalyticsService: progression event {0} {1}", Engine::ToText(status), progression);
}

void AnalyticsService::Shutdown() {
    _outbox.reset();
}

}  // namespace Quillfen::SDK::Services

ENGINE_REGISTER_SUBSYSTEM(Quillfen::SDK::Services::AnalyticsService, 1000)
