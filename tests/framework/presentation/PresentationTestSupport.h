// Headless runtimes for the presentation tests: the presentation fixture root as asset root, the event bus
// configured (quietly) for the components that announce on it, and a journal that records calls in order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/ConstructionScope.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/events/EventBusConfigModule.h"
#include "support/HeadlessRuntime.h"

namespace PresentationTesting {

inline std::filesystem::path FixtureRoot() {
    return std::filesystem::path(QUILLFEN_TEST_FIXTURES) / "presentation";
}

// The shipped assets, for tests of shipped resources.
inline std::filesystem::path ShippedAssets() {
    return std::filesystem::path(QUILLFEN_SOURCE_ASSETS);
}

inline Engine::RuntimeOptions Options(Engine::BuildKind kind = Engine::BuildKind::Development,
                                      std::vector<std::filesystem::path> roots = {FixtureRoot()}) {
    Engine::RuntimeOptions options = Testing::BareOptions();
    options.assetRoots = std::move(roots);
    options.buildKind = kind;
    return options;
}

// Calls recorded in the order they happened, as "name:what".
struct Journal {
    std::vector<std::string> calls;
    void Add(std::string entry) { calls.push_back(std::move(entry)); }
    size_t Count(const std::string& entry) const {
        size_t n = 0;
        for (const auto& call : calls) n += call == entry ? 1 : 0;
        return n;
    }
    void Clear() { calls.clear(); }
};

// A started runtime on the fixture root with the event bus module registered (emits not logged).
class PresentationTest : public ::testing::Test {
protected:
    explicit PresentationTest(Engine::RuntimeOptions options = Options()) : runtime(std::move(options)) {}
    void SetUp() override {
        runtime.Startup();
        busConfig.SetLogEmit(false);
        busConfig.Bootstrap();
    }
    // Tears the scenes down while the fixture's own members (journals, recorders) still exist.
    void TearDown() override { runtime.Shutdown(); }

    // Builds a tree without life-cycle calls, so that fields are set first, then wakes it up the way an
    // instantiated template wakes up (every Awake before any OnEnable). `build` returns the root.
    template <typename F>
    Engine::GameObject& Built(F&& build) {
        Engine::ConstructionScope scope;
        Engine::GameObject& root = build();
        scope.End();
        runtime.Awaken(root);
        return root;
    }

    Engine::LogCapture log;
    Engine::Runtime runtime;
    Quillfen::Vessant::Common::EventBus::EventBusConfigModule busConfig;
};

}  // namespace PresentationTesting
