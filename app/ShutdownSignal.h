// SIGINT, SIGTERM, SIGHUP and SIGPIPE (the reader of the output went away) end a command the way a closed
// window ends the game: the frame loop sees the request and the runtime shuts down normally, so quit hooks
// run, the level in play is reported, and nothing written is lost. A command without a frame loop (one
// that never asked ShutdownRequested) ends at once, as the signal does by default.
#pragma once

namespace App {

// Installs the handlers (once per process).
void InstallShutdownSignals();
// True once one of the signals arrived; the first call marks the process as one whose loop polls.
bool ShutdownRequested();
// For tests: forgets an earlier request and that the process polled, as in a new process.
void ResetShutdownRequest();

}  // namespace App
