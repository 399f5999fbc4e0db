// Spawning the quillfen program for the tests that run it as its own process.
#include "app/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Starts the program as a child with its standard output on a pipe and splits what arrives into
// lines. Reading, killing and waiting all draw on Fill, which keeps an unfinished line in _pending
// and complete ones in _lines. Reap collects the child once and sets _pid to -1, which later calls
// take as the sign that it is gone.
extern char** environ;

namespace AppTests {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

ProgramRun::ProgramRun(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's own descriptors out of spawned programs; the child's copy
    // made by dup2 stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{QUILLFEN_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&_pid, QUILLFEN_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, the read would never report the end of the output.
    close(pipeEnds[1]);
    _out = pipeEnds[0];
    if (rc != 0) {
        // The destructor does not run after a throwing constructor, so the pipe is closed here.
        close(_out);
        throw std::runtime_error(std::string("cannot start " QUILLFEN_EXECUTABLE ": ") + std::strerror(rc));
    }
}

ProgramRun::~ProgramRun() {
    if (_pid > 0) Reap(true);
    if (_out >= 0) close(_out);
}

// False means that the output has ended or failed. A timeout gives true, so callers have to watch
// their own deadline.
bool ProgramRun::Fill(milliseconds timeout) {
    if (_ended) return false;
    pollfd fd{_out, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(_out, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        _ended = true;
        return false;
    }
    _pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = _pending.find('\n')) != std::string::npos;) {
        _lines.push_back(_pending.substr(0, end));
        _pending.erase(0, end + 1);
    }
    return true;
}

std::optional<std::string> ProgramRun::TakeLine() {
    if (_taken < _lines.size()) return _lines[_taken++];
    return std::nullopt;
}

std::optional<std::string> ProgramRun::ReadLine(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        if (auto line = TakeLine()) return line;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        // Fill gets only times above 0, since a negative one would let poll wait without limit.
        if (left.count() <= 0 || !Fill(left)) return TakeLine();
    }
}

void ProgramRun::ReadFor(milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    for (auto left = duration; left.count() > 0;
         left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()))
        if (!Fill(left)) return;
}

void ProgramRun::Reap(bool kill) {
    if (kill) ::kill(_pid, SIGKILL);
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal has no exit code and is stored as -1.
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    _pid = -1;
}

void ProgramRun::Kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    // The pipe's write end closes with the child: everything it wrote before dying is read to the end.
    const auto deadline = Clock::now() + milliseconds(10000);
    while (Fill(milliseconds(100)) && Clock::now() < deadline) {
    }
    Reap(false);
}

int ProgramRun::Wait(milliseconds timeout) {
    if (_pid <= 0) return _status;
    const auto deadline = Clock::now() + timeout;
    for (auto left = timeout; left.count() > 0;
         left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()))
        if (!Fill(left)) break;
    // The end of the output stands for the end of the program. Without it in time the child is
    // killed and the result is -1.
    const bool ended = _ended;
    Reap(!ended);
    return ended ? _status : -1;
}

}  // namespace AppTests
