// The analytics collector's REST protocol, version 2: the JSON bodies of `init` and `events` with the
// default annotations of every event, and the reading of the `init` answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/services/AnalyticsEvent.h"

namespace Quillfen::SDK::Services::CollectorProtocol {

constexpr int Version = 2;
constexpr const char* SdkVersion = "rest api v2";

// What the annotations say about the machine the game runs on.
struct Device {
    std::string platform;   // "linux"
    std::string osVersion;  // "linux 6.1.0"
    std::string device;
    std::string manufacturer;
};
// This machine, as far as it tells.
Device ThisDevice();

// "<base>/v2/<game key>/<endpoint>".
std::string EndpointUrl(std::string_view baseUrl, std::string_view gameKey, std::string_view endpoint);

// The body of `init`.
std::string InitBody(const Device& device);

// The body of `events`: a JSON array of `events`, each with the default annotations, its client
// timestamp moved by `clockOffset` seconds (server time minus device time).
std::string EventsBody(const std::vector<AnalyticsEvent>& events, std::string_view userId,
                       const Device& device, std::int64_t clockOffset);

struct InitAnswer {
    bool enabled = false;
    std::int64_t serverTs = 0;
};
// Nullopt when `body` is not an init answer.
std::optional<InitAnswer> ReadInitAnswer(std::string_view body);

}  // namespace Quillfen::SDK::Services::CollectorProtocol
