// Functions that run once when a runtime starts, registered at program start by the layers.
#pragma once

#include <functional>

namespace Engine {

enum class StartupStage { BeforeFirstScene, AfterFirstScene };

class StartupHooks {
public:
    static int Register(StartupStage stage, std::function<void()> hook);
    // Every hook of the stage in registration order; an escaping exception is logged as an error.
    static void Run(StartupStage stage);
};

}  // namespace Engine

#define ENGINE_DETAIL_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT2(a, b)
#define ENGINE_STARTUP_HOOK(stage, function)                              \
    static const int ENGINE_DETAIL_CONCAT(engineStartupHook_, __LINE__) = \
        ::Engine::StartupHooks::Register(::Engine::StartupStage::stage, function)
