// A run of the quillfen program as a child process: its output lines read as they come, and the means to
// kill it at any moment, for tests of what survives a crash and what two separate runs print.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace AppTests {

class ProgramRun {
public:
    // Starts the program (its path given at build time) with `arguments`; standard output is read through
    // a pipe, standard error is discarded (the runtime's log lines go there).
    explicit ProgramRun(const std::vector<std::string>& arguments);
    ~ProgramRun();  // kills a child still running and reaps it
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The next whole output line, or nothing when the output ended or `timeout` passed first.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Keeps reading output (whole lines go to Lines()) for `duration`, or until the output ends.
    void ReadFor(std::chrono::milliseconds duration);
    // SIGKILL, then reads what the child had written before it died and reaps it.
    void Kill();
    // Reads the output to its end and returns the exit status; -1 when the child did not exit normally or
    // had not ended within `timeout` (it is then killed).
    int Wait(std::chrono::milliseconds timeout);

    // Every whole line read so far, in order.
    const std::vector<std::string>& Lines() const { return _lines; }

private:
    // Reads what is there within `timeout`; false once the output has ended.
    bool Fill(std::chrono::milliseconds timeout);
    std::optional<std::string> TakeLine();
    void Reap(bool kill);

    pid_t _pid = -1;
    int _out = -1;
    bool _ended = false;
    int _status = -1;
    std::string _pending;
    std::vector<std::string> _lines;
    size_t _taken = 0;  // lines already handed out by ReadLine
};

}  // namespace AppTests
