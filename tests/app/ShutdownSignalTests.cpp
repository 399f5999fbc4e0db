// The shutdown signals in a child process: a process whose loop polls for them gets the request and ends on
// its own; any other ends at once by the signal.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "app/ShutdownSignal.h"

namespace {

// Forks a child that installs the handlers, polls first or not, raises `signal` and exits 7 when the
// request reached it (9 when it did not). The child starts as a new process would, whatever tests ran in
// this one before. Returns the child's wait status.
int ChildStatus(int signal, bool polls) {
    const pid_t pid = fork();
    if (pid == 0) {
        App::ResetShutdownRequest();
        App::InstallShutdownSignals();
        if (polls) App::ShutdownRequested();
        std::raise(signal);
        _exit(App::ShutdownRequested() ? 7 : 9);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(ShutdownSignal, APollingProcessGetsTheRequestAndAnyOtherEndsByTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        const int polled = ChildStatus(signal, true);
        ASSERT_TRUE(WIFEXITED(polled));
        EXPECT_EQ(WEXITSTATUS(polled), 7);
        const int unpolled = ChildStatus(signal, false);
        ASSERT_TRUE(WIFSIGNALED(unpolled));
        EXPECT_EQ(WTERMSIG(unpolled), signal);
    }
}

}  // namespace
