// Posting signed gzip bodies to the collector with a reused libcurl handle (one connection kept alive).
#include "sdk/services/CollectorClient.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

#include "sdk/services/CollectorProtocol.h"
#include "sdk/services/CollectorSigning.h"

namespace Quillfen::SDK::Services {

namespace {

using Clock = std::chrono::steady_clock;

// Compresses, signs and posts one JSON body per call, and returns either the HTTP status with the
// response body or an error text. Post refills one libcurl handle each time; during the transfer
// libcurl calls AppendBody with response bytes and OnProgress to check the deadline. The handle
// serves one Post at a time, while SetDeadline may come from another thread in the middle of a
// request, as AnalyticsTransport::Stop does.
size_t AppendBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    // Any other count would make libcurl end the transfer with a write error.
    return size * count;
}

// Frees a header list when the request is done.
struct Headers {
    curl_slist* list = nullptr;
    ~Headers() { curl_slist_free_all(list); }
    // libcurl copies the line, so a temporary string is fine here.
    void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

}  // namespace

// The deadline starts at the clock's maximum, so no request is aborted by it until SetDeadline is
// called.
CollectorClient::CollectorClient(AnalyticsSettings settings, Timeouts timeouts)
    : _settings(std::move(settings)),
      _timeouts(timeouts),
      _deadline(Clock::time_point::max().time_since_epoch().count()) {
    // Global initialisation is per process, so the flag is shared by all clients, whichever thread
    // creates the first.
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _curl = curl_easy_init();
}

CollectorClient::~CollectorClient() {
    curl_easy_cleanup(static_cast<CURL*>(_curl));
}

void CollectorClient::SetDeadline(Clock::time_point deadline) {
    _deadline = deadline.time_since_epoch().count();
}

int CollectorClient::OnProgress(void* self, long long, long long, long long, long long) {
    const auto deadline =
        Clock::time_point(Clock::duration(static_cast<CollectorClient*>(self)->_deadline.load()));
    return Clock::now() >= deadline ? 1 : 0;  // non-zero aborts the transfer
}

CollectorReply CollectorClient::Post(std::string_view endpoint, std::string_view json) {
    CURL* curl = static_cast<CURL*>(_curl);
    CollectorReply reply;
    if (!curl) {
        reply.error = "libcurl could not start";
        return reply;
    }
    // The signature covers the compressed bytes, so compression comes first and exactly this
    // string must be posted.
    const std::string body = GzipCompress(json);
    Headers headers;
    headers.Add("Content-Type: application/json");
    headers.Add("Content-Encoding: gzip");
    // The header carries only the signature: the secret itself never leaves the device.
    headers.Add("Authorization: " + SignBody(body, _settings.secretKey));
    const std::string url = CollectorProtocol::EndpointUrl(_settings.baseUrl, _settings.gameKey, endpoint);
    char errorText[CURL_ERROR_SIZE] = {};

    // Clears the options of the previous request, some of which pointed at its locals, but keeps
    // the open connection for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so body must outlive the transfer. The explicit size is
    // needed because gzip data can contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_timeouts.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeouts.request.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    // Progress calls are off by default; without this line OnProgress would never run and the
    // deadline would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(curl);
    // The handle outlives errorText, so the pointer to it is taken back.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        // Drops a partly received response, so a failed reply carries only its error.
        reply.body.clear();
        reply.error = rc == CURLE_ABORTED_BY_CALLBACK ? "gave up at the time limit"
                      : errorText[0]                  ? errorText
                                                      : curl_easy_strerror(rc);
        return reply;
    }
    // An HTTP error such as 500 also arrives here, since it is a completed transfer to libcurl;
    // callers must look at the status.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

}  // namespace Quillfen::SDK::Services
