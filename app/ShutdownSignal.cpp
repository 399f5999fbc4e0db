#include "app/ShutdownSignal.h"

#include <atomic>
#include <csignal>

namespace App {

namespace {
std::atomic<bool> s_requested{false};

extern "C" void OnShutdownSignal(int) {
    s_requested.store(true);
}
}  // namespace

void InstallShutdownSignals() {
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool ShutdownRequested() {
    return s_requested.load();
}

void ResetShutdownRequest() {
    s_requested.store(false);
}

}  // namespace App
