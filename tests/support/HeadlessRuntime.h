// A headless runtime for engine tests: no start-up hooks, no first scene, no data directory.
#pragma once

#include "engine/runtime/Runtime.h"

namespace Testing {

inline Engine::RuntimeOptions BareOptions() {
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    return options;
}

struct HeadlessRuntime {
    Engine::Runtime runtime{BareOptions()};
    HeadlessRuntime() { runtime.Startup(); }
};

}  // namespace Testing
