// One analytics event as the game records it: its category and own fields, and the moment and session it
// belongs to. The collector's other annotations (device, user) are added when it is sent.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/services/ProgressionStatus.h"

namespace Quillfen::SDK::Services {

struct AnalyticsEvent {
    static constexpr const char* SessionStart = "user";
    static constexpr const char* Progression = "progression";
    static constexpr const char* SessionEnd = "session_end";

    std::string category;
    std::string eventId;      // progression: "<Status>:<name>", e.g. "Start:level_001"; else empty
    std::int64_t length = 0;  // session end: the session's length in seconds
    // Unique per event and kept across resends: the collector keeps one event per id, so an event sent
    // again after its acknowledgement was lost is not counted twice.
    std::string eventUuid;
    std::string sessionId;
    std::int64_t sessionNum = 0;
    std::int64_t clientTs = 0;  // seconds since 1970 on the device's clock when the event happened

    bool operator==(const AnalyticsEvent&) const = default;
};

// "Start:level_001".
std::string ProgressionEventId(ProgressionStatus status, std::string_view progression);

// How people read the event: "Start level_001", "session start", "session end after 95 s".
std::string Describe(const AnalyticsEvent& event);

// A random (version 4) UUID in its lower-case text form.
std::string NewUuid();

}  // namespace Quillfen::SDK::Services
