#include "app/ShutdownSignal.h"

#include <atomic>
#include <csignal>

namespace App {

namespace {
std::atomic<bool> s_requested{false};
std::atomic<bool> s_polled{false};

extern "C" void OnShutdownSignal(int signal) {
    if (!s_polled.load()) {
        // No loop of this process asks for the request: end it now, as the signal would by default.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    s_requested.store(true);
}
}  // namespace

void InstallShutdownSignals() {
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
}

bool ShutdownRequested() {
    s_polled.store(true);
    return s_requested.load();
}

void ResetShutdownRequest() {
    s_requested.store(false);
    s_polled.store(false);
}

}  // namespace App
