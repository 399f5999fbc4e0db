// Crash cores hold the process's memory, the attribution key included: release builds write none.
#pragma once

namespace App {

// No core file, and the process is no longer dumpable (nor readable through /proc by other processes).
void DisableCoreDumps();

}  // namespace App
