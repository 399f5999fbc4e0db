// One connection to the analytics collector over libcurl: posts a JSON body to an endpoint of the game,
// gzip-compressed and signed with the secret key, and returns the answer. A call blocks until the answer
// or a timeout, so it belongs on a thread of its own (or in a command-line run), never in a frame.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/services/AnalyticsSettings.h"

namespace Quillfen::SDK::Services {

struct CollectorReply {
    long status = 0;  // the HTTP status; 0 when no answer came
    std::string body;
    std::string error;  // why no answer came
};

class CollectorClient {
public:
    struct Timeouts {
        std::chrono::milliseconds connect{5000};
        std::chrono::milliseconds request{15000};
    };

    // `settings` must have passed AnalyticsSettings::Problem.
    CollectorClient(AnalyticsSettings settings, Timeouts timeouts);
    ~CollectorClient();
    CollectorClient(const CollectorClient&) = delete;
    CollectorClient& operator=(const CollectorClient&) = delete;

    // POST <base>/v2/<game key>/<endpoint> with `json` as the signed gzip body.
    CollectorReply Post(std::string_view endpoint, std::string_view json);

    // From any thread: a Post under way, and every later one, gives up at `deadline`.
    void SetDeadline(std::chrono::steady_clock::time_point deadline);

private:
    static int OnProgress(void* self, long long, long long, long long, long long);

    AnalyticsSettings _settings;
    Timeouts _timeouts;
    void* _curl = nullptr;
    std::atomic<std::chrono::steady_clock::rep> _deadline;
};

}  // namespace Quillfen::SDK::Services
