// JSON bodies and answers of the collector's protocol.
#include "sdk/services/CollectorProtocol.h"

#include <sys/utsname.h>

#include <nlohmann/json.hpp>

namespace Quillfen::SDK::Services::CollectorProtocol {

// Builds the text sent to the collector and reads its answer to `init`. The functions keep no
// state: the Device from ThisDevice goes into both bodies, and EndpointUrl puts the protocol
// version and the game key into the path. ReadInitAnswer yields the server time from which the
// caller works out the `clockOffset` that EventsBody adds to every timestamp. A machine that does
// not tell its release keeps the placeholder values, so the annotations are never empty for that
// reason.
Device ThisDevice() {
    Device device{"linux", "linux 0.0.0", "unknown", "unknown"};
    utsname name{};
    if (uname(&name) == 0) {
        // The collector wants "<platform> <major>.<minor>[.<patch>]": the kernel release up to its first
        // character that is not a digit or a dot ("6.1.0-18-amd64" gives "6.1.0").
        std::string release = name.release;
        // A release made only of digits and dots is kept whole, as find_first_not_of then gives
        // npos; one that starts with another character becomes empty and leaves "linux 0.0.0".
        release = release.substr(0, release.find_first_not_of("0123456789."));
        if (!release.empty()) device.osVersion = "linux " + release;
        device.device = name.machine;
    }
    return device;
}

std::string EndpointUrl(std::string_view baseUrl, std::string_view gameKey, std::string_view endpoint) {
    return std::string(baseUrl) + "/v" + std::to_string(Version) + "/" + std::string(gameKey) + "/" +
           std::string(endpoint);
}

std::string InitBody(const Device& device) {
    const nlohmann::json body = {
        {"platform", device.platform}, {"os_version", device.osVersion}, {"sdk_version", SdkVersion}};
    return body.dump();
}

std::string EventsBody(const std::vector<AnalyticsEvent>& events, std::string_view userId,
                       const Device& device, std::int64_t clockOffset) {
    // Made an array explicitly: a default json value is null, so no events would give "null"
    // instead of "[]".
    nlohmann::json array = nlohmann::json::array();
    for (const AnalyticsEvent& event : events) {
        // With a `clockOffset` of 60, a stored timestamp of 1700000000 goes out as 1700000060; the
        // stored event is not changed.
        nlohmann::json item = {
            {"category", event.category},
            {"v", Version},
            {"user_id", userId},
            {"session_id", event.sessionId},
            {"session_num", event.sessionNum},
            {"client_ts", event.clientTs + clockOffset},
            {"platform", device.platform},
            {"os_version", device.osVersion},
            {"device", device.device},
            {"manufacturer", device.manufacturer},
            {"sdk_version", SdkVersion},
            {"event_uuid", event.eventUuid},
        };
        if (event.category == AnalyticsEvent::Progression) item["event_id"] = event.eventId;
        if (event.category == AnalyticsEvent::SessionEnd) item["length"] = event.length;
        array.push_back(std::move(item));
    }
    // Text the device stored may not be valid UTF-8; it is sent with replacement characters.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<InitAnswer> ReadInitAnswer(std::string_view body) {
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into nullopt.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    const auto enabled = answer.find("enabled");
    const auto serverTs = answer.find("server_ts");
    if (enabled == answer.end() || !enabled->is_boolean() || serverTs == answer.end() ||
        !serverTs->is_number_integer())
        return std::nullopt;
    return InitAnswer{enabled->get<bool>(), serverTs->get<std::int64_t>()};
}

}  // namespace Quillfen::SDK::Services::CollectorProtocol
