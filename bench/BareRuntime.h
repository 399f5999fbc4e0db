// A runtime with no startup hooks and no first scene, for benchmarks of the engine's own costs.
#pragma once

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Bench {

// A behaviour whose only callback does nothing: the runtime's per-object cost without any work.
struct Idle : Engine::Behaviour {
    void Update() override {}
};

inline Engine::RuntimeOptions BareRuntimeOptions() {
    Engine::Log::SetConsole(false);
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    return options;
}

}  // namespace Bench
