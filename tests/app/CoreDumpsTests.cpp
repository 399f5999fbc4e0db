// Turning core dumps off, checked in a child process so that the test program keeps its own settings.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CoreDumps.h"

namespace {

TEST(CoreDumps, AfterDisablingThemNoCoreIsWrittenAndTheProcessIsNotDumpable) {
    const pid_t pid = fork();
    if (pid == 0) {
        App::DisableCoreDumps();
        rlimit limit{};
        getrlimit(RLIMIT_CORE, &limit);
        _exit(limit.rlim_cur == 0 && limit.rlim_max == 0 && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
