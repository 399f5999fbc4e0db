/*
 * Keeps start-up functions in one process-wide list and runs those of a requested stage through
 * Runtime::Guard. Entries stay after a run, so running the stage again calls them again.
 */
#include "engine/runtime/StartupHooks.h"

#include <vector>

#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {
struct HookEntry {
    StartupStage stage;
    std::function<void()> hook;
};
// A function-local static is built on first use, so registrations made during static
// initialisation work whatever order the source files are initialised in.
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> hooks;
    return hooks;
}
}  // namespace

int StartupHooks::Register(StartupStage stage, std::function<void()> hook) {
    Hooks().push_back({stage, std::move(hook)});
    return static_cast<int>(Hooks().size());
}

void StartupHooks::Run(StartupStage stage) {
    // A hook must not register another one: growing the vector would invalidate this loop.
    for (auto& entry : Hooks())
        if (entry.stage == stage) Runtime::Guard(entry.hook);
}

}  // namespace Engine
