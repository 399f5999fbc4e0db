// A minimal HTTP/1.1 server on a loopback port for the tests: one request per connection (answered with
// "Connection: close"), each connection on its own thread, so that a slow answer does not hold up the
// next request. The handler sees the body exactly as it was sent (no content decoding).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

// Serves HTTP on the loopback address from background threads. Start opens the port and launches
// Accept, which gives each client a thread running Serve; that reads one request, calls the
// handler and sends its reply. Handler calls can overlap, so a handler must guard any state it
// shares. Stop ends the accepting thread first and then joins the connections; it must run before
// another Start, because assigning to a std::thread that is still joinable ends the program.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
        // Ask with a lower-case name, as ParseHead stores them: "Content-Length" would find
        // nothing. A missing header and an empty one both give "".
        std::string Header(const std::string& name) const {
            auto it = headers.find(name);
            return it == headers.end() ? "" : it->second;
        }
    };
    struct Reply {
        int status = 200;
        std::string body;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(Handler handler) : _handler(std::move(handler)) {}
    ~LoopbackHttpServer() { Stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on `port` (0: any free one); returns the port, 0 when it could not listen.
    int Start(int port) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        // Lets a test listen on the same port again soon after Stop, while old connections may
        // still linger in TIME_WAIT.
        setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(_listener, 16) != 0) {
            close(_listener);
            _listener = -1;
            return 0;
        }
        socklen_t length = sizeof address;
        // For port 0 the system picks the port; this reads the chosen one back for the return
        // value.
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        // Cleared before the thread starts, or a server started again after Stop would leave its
        // accept loop at once.
        _stopping = false;
        _acceptor = std::thread([this] { Accept(); });
        return ntohs(address.sin_port);
    }

    // Closes the port (connections are refused from now on) and waits for the answers under way.
    void Stop() {
        if (_listener < 0) return;
        _stopping = true;
        // Joined before the listener is closed, so Accept never polls a closed descriptor, and
        // before the list is taken, so no connection is added afterwards.
        _acceptor.join();
        close(_listener);
        _listener = -1;
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(_mutex);
            connections.swap(_connections);
        }
        for (auto& connection : connections) connection.join();
    }

private:
    void Accept() {
        while (!_stopping) {
            pollfd waiting{_listener, POLLIN, 0};
            // The 20 ms limit lets the loop notice _stopping even when no client comes.
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int client = accept(_listener, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard lock(_mutex);
            _connections.emplace_back([this, client] { Serve(client); });
        }
    }

    // Reads one request; false when the connection ended or sent something that is not one.
    static bool Read(int client, Request& request) {
        std::string data;
        char buffer[8192];
        size_t headerEnd = std::string::npos;
        size_t contentLength = 0;
        while (true) {
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                if (!ParseHead(data.substr(0, headerEnd), request)) return false;
                // Without a Content-Length the body counts as empty, so a plain GET is complete at
                // its blank line.
                contentLength = std::stoul(
                    request.Header("content-length").empty() ? "0" : request.Header("content-length"));
            }
            // The 4 skips the blank line's "\r\n\r\n": with headerEnd 100 and a length of 20, the
            // body starts at 104 and the request is complete at 124 bytes.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
                request.body = data.substr(headerEnd + 4, contentLength);
                return true;
            }
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            data.append(buffer, static_cast<size_t>(got));
        }
    }

    static bool ParseHead(const std::string& head, Request& request) {
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const size_t space = first.find(' ');
        // If there was no first space, npos + 1 wraps to 0 and this search finds nothing either;
        // the next line refuses both cases.
        const size_t second = first.find(' ', space + 1);
        if (space == std::string::npos || second == std::string::npos) return false;
        request.method = first.substr(0, space);
        // For "POST /v2/key/init HTTP/1.1" the spaces are at 4 and 17, so the path is the 12
        // characters from 5.
        request.path = first.substr(space + 1, second - space - 1);
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            // The last header has no line end, because Read cut the head before it; npos then ends
            // the loop after that line.
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            const size_t valueStart = line.find_first_not_of(' ', colon + 1);
            // A repeated header keeps its last value.
            request.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        return true;
    }

    void Serve(int client) {
        Request request;
        if (Read(client, request)) {
            const Reply reply = _handler(request);
            const std::string answer = "HTTP/1.1 " + std::to_string(reply.status) +
                                       " Answer\r\nContent-Type: application/json\r\nContent-Length: " +
                                       std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                                       reply.body;
            for (size_t sent = 0; sent < answer.size();) {
                // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a
                // client that has gone into an error instead of a SIGPIPE that would kill the test
                // program.
                const ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        }
        close(client);
    }

    Handler _handler;
    int _listener = -1;
    std::atomic<bool> _stopping{false};
    std::thread _acceptor;
    // Guards _connections, which Accept adds to and Stop empties.
    std::mutex _mutex;
    std::vector<std::thread> _connections;
};

}  // namespace Testing
