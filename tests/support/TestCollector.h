// A stand-in for the analytics collector on a loopback port, for the tests: it checks each request's
// signature against the secret key, decompresses the gzip body, validates every event's required fields
// and answers as the collector's protocol does. It keeps the accepted events once per event_uuid (an event
// sent again after a lost acknowledgement is counted once), and can be told to fail: refuse connections,
// answer 500 or 401, refuse a batch holding a given event with 400, or answer slowly.
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LoopbackHttpServer.h"

namespace Testing {

class TestCollector {
public:
    TestCollector(std::string gameKey, std::string secretKey)
        : _gameKey(std::move(gameKey)), _secretKey(std::move(secretKey)) {
        Start();
    }
    ~TestCollector() { Refuse(); }
    TestCollector(const TestCollector&) = delete;
    TestCollector& operator=(const TestCollector&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Closes the port: connections are refused until Start.
    void Refuse() { _server.reset(); }
    // Listens (again, on the same port once it has one).
    void Start() {
        if (_server) return;
        _server = std::make_unique<LoopbackHttpServer>(
            [this](const LoopbackHttpServer::Request& request) { return Handle(request); });
        // The old socket may linger a moment after closing.
        int port = 0;
        for (int attempt = 0; attempt < 50 && (port = _server->Start(_port)) == 0; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        _port = port;
    }

    // Every request is answered with `status` (0: answer normally).
    void AnswerEveryRequestWith(int status) { _forcedStatus = status; }
    // A batch holding an event with this event_id is answered 400 ("" for none).
    void RefuseBatchesWithEventId(std::string eventId) {
        std::lock_guard lock(_mutex);
        _refusedEventId = std::move(eventId);
    }
    // Each answer to `events` waits this long first; the events of a slow answer are kept when it is
    // given, also when the sender has stopped waiting for it (a lost acknowledgement).
    void AnswerAfter(std::chrono::milliseconds delay) { _delayMs = delay.count(); }
    // The server's clock runs this far ahead of the machine's.
    void SetClockAhead(std::chrono::seconds ahead) { _clockAhead = ahead.count(); }
    // The init answer says the game is disabled.
    void DisableGame(bool disabled) { _disabled = disabled; }

    // The accepted events, once per event_uuid, in arrival order.
    std::vector<nlohmann::json> Events() const {
        std::lock_guard lock(_mutex);
        return _events;
    }
    // Their "category" or "event_id" texts: "user", "Start:level_001", "session_end".
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : Events())
            names.push_back(event.contains("event_id") ? event["event_id"].get<std::string>()
                                                       : event["category"].get<std::string>());
        return names;
    }
    // The most events one accepted request carried.
    size_t LargestBatch() const {
        std::lock_guard lock(_mutex);
        return _largestBatch;
    }
    size_t DuplicatesDiscarded() const {
        std::lock_guard lock(_mutex);
        return _duplicates;
    }
    // What was wrong with the requests: bad signatures, bodies, fields, the secret in the clear.
    std::vector<std::string> Problems() const {
        std::lock_guard lock(_mutex);
        return _problems;
    }
    int Requests(const std::string& endpoint) const {
        std::lock_guard lock(_mutex);
        return endpoint == "init" ? _initRequests : _eventRequests;
    }
    // Waits until `count` events were accepted or `timeout` passed; true in the first case.
    bool WaitForEvents(size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] { return _events.size() >= count; });
    }
    // Waits until a request of `endpoint` came in (answered or not).
    bool WaitForRequests(const std::string& endpoint, int count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(
            lock, timeout, [&] { return (endpoint == "init" ? _initRequests : _eventRequests) >= count; });
    }

    // base64(HMAC-SHA256(body, key)), computed here on its own.
    static std::string Signature(const std::string& body, const std::string& key) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length);
        std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
        encoded.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                                           digest, static_cast<int>(length))));
        return encoded;
    }

    static std::optional<std::string> Gunzip(const std::string& data) {
        z_stream stream{};
        if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        std::string out;
        char buffer[4096];
        int rc = Z_OK;
        while (rc == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            rc = inflate(&stream, Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        }
        inflateEnd(&stream);
        if (rc != Z_STREAM_END) return std::nullopt;
        return out;
    }

    // Why `event` is not a valid event, or nullopt.
    static std::optional<std::string> Invalid(const nlohmann::json& event) {
        if (!event.is_object()) return "an event is not an object";
        for (const char* field : {"category", "user_id", "session_id", "platform", "os_version", "device",
                                  "manufacturer", "sdk_version", "event_uuid"})
            if (!event.contains(field) || !event[field].is_string() ||
                event[field].get<std::string>().empty())
                return std::string(field) + " missing or not a text";
        for (const char* field : {"v", "session_num", "client_ts"})
            if (!event.contains(field) || !event[field].is_number_integer())
                return std::string(field) + " missing or not an integer";
        if (event["v"] != 2) return "v is not 2";
        if (event["session_num"].get<long long>() < 1) return "session_num below 1";
        if (!std::regex_match(event["os_version"].get<std::string>(), std::regex(R"(\w+ [0-9]+(\.[0-9]+)*)")))
            return "os_version is not '<platform> <version>'";
        const std::string category = event["category"];
        if (category == "progression") {
            if (!event.contains("event_id") || !event["event_id"].is_string() ||
                !std::regex_match(event["event_id"].get<std::string>(),
                                  std::regex(R"((Start|Complete|Fail):[A-Za-z0-9_]{1,64})")))
                return "progression event_id is not '<Start|Complete|Fail>:<name>'";
        } else if (category == "session_end") {
            if (!event.contains("length") || !event["length"].is_number_integer() || event["length"] < 0)
                return "session_end without a length";
        } else if (category != "user") {
            return "unknown category " + category;
        }
        return std::nullopt;
    }

private:
    void Problem(std::string text) {
        std::lock_guard lock(_mutex);
        _problems.push_back(std::move(text));
    }

    LoopbackHttpServer::Reply Handle(const LoopbackHttpServer::Request& request) {
        static const std::regex route(R"(/v2/([^/]+)/(init|events))");
        std::smatch match;
        if (request.method != "POST" || !std::regex_match(request.path, match, route)) return {404, ""};
        const std::string endpoint = match[2];
        {
            std::lock_guard lock(_mutex);
            ++(endpoint == "init" ? _initRequests : _eventRequests);
        }
        _changed.notify_all();
        if (endpoint == "events") std::this_thread::sleep_for(std::chrono::milliseconds(_delayMs.load()));
        LoopbackHttpServer::Reply reply = Answer(request, match[1], endpoint);
        _changed.notify_all();
        return reply;
    }

    LoopbackHttpServer::Reply Answer(const LoopbackHttpServer::Request& request, const std::string& gameKey,
                                     const std::string& endpoint) {
        for (const auto& [name, value] : request.headers)
            if (value.find(_secretKey) != std::string::npos) Problem("the secret key in header " + name);
        if (request.body.find(_secretKey) != std::string::npos) Problem("the secret key in a body");
        if (gameKey != _gameKey) return {404, ""};
        if (request.Header("authorization") != Signature(request.body, _secretKey)) {
            Problem("a request with a wrong signature");
            return {401, ""};
        }
        if (const int forced = _forcedStatus.load()) return {forced, ""};
        if (request.Header("content-encoding") != "gzip") {
            Problem("a body without Content-Encoding: gzip");
            return {400, ""};
        }
        const auto text = Gunzip(request.body);
        const nlohmann::json body = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!text || body.is_discarded()) {
            Problem("a body that is not gzip JSON");
            return {400, ""};
        }
        if (endpoint == "init") {
            if (!body.is_object() || !body.contains("platform") || !body.contains("os_version") ||
                !body.contains("sdk_version")) {
                Problem("an init body without platform, os_version and sdk_version");
                return {400, ""};
            }
            return {200, nlohmann::json{{"enabled", !_disabled.load()},
                                        {"server_ts",
                                         static_cast<long long>(std::time(nullptr)) + _clockAhead.load()},
                                        {"flags", nlohmann::json::array()}}
                             .dump()};
        }
        return AcceptEvents(body);
    }

    LoopbackHttpServer::Reply AcceptEvents(const nlohmann::json& body) {
        if (!body.is_array()) {
            Problem("an events body that is not an array");
            return {400, ""};
        }
        std::lock_guard lock(_mutex);
        for (const auto& event : body) {
            if (auto why = Invalid(event)) {
                _problems.push_back("invalid event: " + *why);
                return {400, ""};
            }
            if (!_refusedEventId.empty() && event.value("event_id", "") == _refusedEventId) return {400, ""};
        }
        _largestBatch = std::max(_largestBatch, body.size());
        for (const auto& event : body) {
            if (_uuids.insert(event["event_uuid"].get<std::string>()).second)
                _events.push_back(event);
            else
                ++_duplicates;
        }
        return {200, "{}"};
    }

    std::string _gameKey;
    std::string _secretKey;
    int _port = 0;
    std::unique_ptr<LoopbackHttpServer> _server;
    std::atomic<int> _forcedStatus{0};
    std::atomic<long long> _delayMs{0};
    std::atomic<bool> _disabled{false};
    std::atomic<long long> _clockAhead{0};
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::string _refusedEventId;
    std::vector<nlohmann::json> _events;
    std::set<std::string> _uuids;
    size_t _duplicates = 0;
    size_t _largestBatch = 0;
    std::vector<std::string> _problems;
    int _initRequests = 0;
    int _eventRequests = 0;
};

}  // namespace Testing
