// Event ids and UUIDs of analytics events.
#include "sdk/services/AnalyticsEvent.h"

#include <mutex>
#include <random>

#include <fmt/format.h>

namespace Quillfen::SDK::Services {

// Forms the ids of progression events, turns an event into a readable line and makes random UUIDs.
// The first two share the colon as separator, and NewUuid alone keeps state between calls: one
// generator behind a mutex.
std::string ProgressionEventId(ProgressionStatus status, std::string_view progression) {
    return Engine::ToText(status) + ":" + std::string(progression);
}

std::string Describe(const AnalyticsEvent& event) {
    if (event.category == AnalyticsEvent::Progression) {
        // "Start:level_001" reads "Start level_001".
        std::string text = event.eventId;
        // Only the first colon becomes a space, so further colons in the name survive, and an id
        // without one is returned unchanged.
        if (const size_t colon = text.find(':'); colon != std::string::npos) text[colon] = ' ';
        return text;
    }
    if (event.category == AnalyticsEvent::SessionStart) return "session start";
    if (event.category == AnalyticsEvent::SessionEnd)
        return fmt::format("session end after {} s", event.length);
    return event.category;
}

std::string NewUuid() {
    // Its own generator: the game's global one must stay untouched for deterministic runs.
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t high, low;
    {
        std::lock_guard lock(mutex);
        high = generator();
        low = generator();
    }
    high = (high & ~0xF000ull) | 0x4000ull;                // version 4
    // The mask clears the top two bits and the OR sets the highest: a leading 0xFFFF becomes
    // 0xBFFF, so the fourth group starts with 8, 9, a or b.
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);  // variant 1
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF,
                       high & 0xFFFF, low >> 48, low & 0xFFFFFFFFFFFFull);
}

}  // namespace Quillfen::SDK::Services
