// Headless runtimes for framework tests: no start-up hooks and no first scene unless a test asks for them.
#pragma once

#include <memory>

#include "engine/runtime/Runtime.h"
#include "support/HeadlessRuntime.h"

namespace FrameworkTesting {

inline Engine::RuntimeOptions Options(
    Engine::BuildKind kind = Engine::BuildKind::Development,
    Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxPlayer) {
    Engine::RuntimeOptions options = Testing::BareOptions();
    options.buildKind = kind;
    options.platform = platform;
    return options;
}

// A started headless runtime of the given build kind.
struct Runtime {
    Engine::Runtime runtime;
    explicit Runtime(Engine::BuildKind kind = Engine::BuildKind::Development,
                     Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxPlayer)
        : runtime(Options(kind, platform)) {
        runtime.Startup();
    }
};

}  // namespace FrameworkTesting
