// Our analytics service: once initialised, it records progression events (status and progression name)
// in the durable outbox of the data directory, in order, ready for a transport to send them. One per
// runtime; reached with AnalyticsService::Current().
#pragma once

#include <memory>
#include <string_view>

#include "engine/runtime/Subsystem.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/ProgressionStatus.h"

namespace Quillfen::SDK::Services {

class AnalyticsService final : public Engine::Subsystem {
public:
    // The outbox file in the data directory.
    static constexpr const char* OutboxFileName = "analytics_outbox.sqlite";

    // The running runtime's service.
    static AnalyticsService& Current();

    // Opens the outbox: <data dir>/analytics_outbox.sqlite, or one in memory for a run without a data
    // directory. Needs the service's component (AnalyticsServiceHost) in a loaded scene; without it the
    // service stays uninitialised, with an error line. A second call changes nothing.
    void Initialize();
    bool IsInitialized() const { return _outbox != nullptr; }

    // Records one event; before initialisation it is dropped with a warning (fire and forget either way).
    void AddProgressionEvent(ProgressionStatus status, std::string_view progression);

    // The outbox, null until initialised.
    const AnalyticsOutbox* Outbox() const { return _outbox.get(); }

    // Closes the outbox after the scenes were torn down (their last reports are in by then).
    void Shutdown() override;

private:
    std::unique_ptr<AnalyticsOutbox> _outbox;
    bool _warnedUninitialised = false;
};

}  // namespace Quillfen::SDK::Services
