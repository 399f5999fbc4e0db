// `quillfen play` as a child process: in a window, SIGTERM or SIGINT ends it cleanly (exit 0, the level in
// play reported as a Fail, the stored progress intact); without a display it says so and plays one level
// headless as `quillfen sim --levels 1` does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/Window.h"
#include "engine/services/Prefs.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsService.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kProgressKey = "Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex";

std::vector<std::string> OutboxLines(const fs::path& dataDir) {
    const fs::path file = dataDir / Quillfen::SDK::Services::AnalyticsService::OutboxFileName;
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    std::string error;
    auto entries = Quillfen::SDK::Services::AnalyticsOutbox::ReadFile(file, error);
    if (!entries) return {};
    std::vector<std::string> lines;
    for (const auto& entry : *entries)
        if (entry.event.category == Quillfen::SDK::Services::AnalyticsEvent::Progression)
            lines.push_back(Quillfen::SDK::Services::Describe(entry.event));
    return lines;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts quillfen with the arguments, its output going to `log`; `withoutDisplay` hides every display, and
// a `display` such as ":5" is used instead of the environment's.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& log, bool withoutDisplay = false,
            const std::string& display = "") {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (withoutDisplay) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
    std::vector<char*> argv{const_cast<char*>(QUILLFEN_EXECUTABLE)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUILLFEN_EXECUTABLE, argv.data());
    _exit(127);
}

// The exit code, or -1 when the process does not end within the time (it is killed then).
int Wait(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// An X server of the test's own, on a display number it picks itself; null pid when Xvfb cannot start.
struct OwnXServer {
    pid_t pid = 0;
    std::string display;
};

OwnXServer StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x960x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number of its display once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid < 0 || number.empty()) {
        if (pid > 0) Wait(pid, 5s);
        return {};
    }
    return {pid, ":" + number};
}

class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = fs::temp_directory_path() / ("quillfen-play-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    void TearDown() override { fs::remove_all(dataDir); }
    fs::path dataDir;
};

TEST_F(PlayCommand, ASignalClosesTheWindowCleanlyReportingTheLevelInPlayAsAFail) {
    if (!App::Desktop::Window::DisplayAvailable())
        GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        const fs::path log = dataDir / "play.log";
        // An earlier session completed the first level, so play continues with the second.
        ASSERT_EQ(Wait(Start({"--data-dir", dataDir.string(), "sim", "--levels", "1"}, log), 120s), 0)
            << ReadText(log);
        const pid_t pid = Start({"--data-dir", dataDir.string(), "play", "--window", "270x480"}, log);
        ASSERT_GT(pid, 0);
        // The real-clock splash screen comes first; wait for the level start to reach the outbox.
        const auto end = std::chrono::steady_clock::now() + 60s;
        auto started = [&] {
            const auto lines = OutboxLines(dataDir);
            return !lines.empty() && lines.back() == "Start level_002";
        };
        while (!started() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
        if (!started()) kill(pid, SIGKILL);
        ASSERT_TRUE(started()) << ::testing::PrintToString(OutboxLines(dataDir)) << "\n" << ReadText(log);
        std::this_thread::sleep_for(300ms);
        kill(pid, signal);
        EXPECT_EQ(Wait(pid, 30s), 0) << ReadText(log);

        const std::string output = ReadText(log);
        EXPECT_NE(output.find("a signal asked to stop"), std::string::npos) << output;
        EXPECT_EQ(output.find("No display available"), std::string::npos);
        const std::vector<std::string> expected{"Start level_001", "Complete level_001", "Start level_002",
                                                "Fail level_002"};
        EXPECT_EQ(OutboxLines(dataDir), expected);
        Engine::PrefsStore prefs(dataDir / "prefs.sqlite");
        EXPECT_EQ(prefs.GetInt(kProgressKey, -1), 0);
    }
}

TEST_F(PlayCommand, WithoutADisplaySaysSoAndPlaysOneLevelHeadlessAsSimDoes) {
    const fs::path log = dataDir / "play.log";
    const pid_t pid = Start({"--data-dir", dataDir.string(), "play"}, log, true);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Wait(pid, 120s), 0) << ReadText(log);
    const std::string output = ReadText(log);
    EXPECT_NE(output.find("No display available: playing one level headless"), std::string::npos) << output;
    EXPECT_NE(output.find("\nlevels 1 succeeded 1\n"), std::string::npos) << output;
    const std::vector<std::string> expected{"Start level_001", "Complete level_001"};
    EXPECT_EQ(OutboxLines(dataDir), expected);
}

TEST_F(PlayCommand, ALostXServerEndsTheRunLikeAClosedWindowReportingTheLevelInPlayAsAFail) {
    const OwnXServer x = StartXvfb();
    if (x.pid <= 0) GTEST_SKIP() << "Xvfb cannot be started";
    const fs::path log = dataDir / "play.log";
    const pid_t pid =
        Start({"--data-dir", dataDir.string(), "play", "--window", "270x480"}, log, false, x.display);
    ASSERT_GT(pid, 0);
    const auto end = std::chrono::steady_clock::now() + 60s;
    auto started = [&] { return OutboxLines(dataDir) == std::vector<std::string>{"Start level_001"}; };
    while (!started() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
    if (!started()) kill(pid, SIGKILL);
    ASSERT_TRUE(started()) << ::testing::PrintToString(OutboxLines(dataDir)) << "\n" << ReadText(log);
    std::this_thread::sleep_for(300ms);
    kill(x.pid, SIGTERM);
    Wait(x.pid, 10s);

    // Ends on its own, with everything stored; 1 as the run did not end by the player's choice.
    EXPECT_EQ(Wait(pid, 30s), 1) << ReadText(log);
    const std::string output = ReadText(log);
    EXPECT_NE(output.find("the connection to the display was lost"), std::string::npos) << output;
    const std::vector<std::string> expected{"Start level_001", "Fail level_001"};
    EXPECT_EQ(OutboxLines(dataDir), expected);
}

}  // namespace
