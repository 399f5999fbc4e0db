// SIGINT and SIGTERM end a command the way a closed window ends the game: the frame loop sees the request
// and the runtime shuts down normally, so quit hooks run and nothing written is lost.
#pragma once

namespace App {

// Installs the handlers (once per process); a signal only sets a flag that the frame loops poll.
void InstallShutdownSignals();
// True once SIGINT or SIGTERM arrived.
bool ShutdownRequested();
// For tests: forgets an earlier request.
void ResetShutdownRequest();

}  // namespace App
