// Headless runtimes for the level-management tests: fixture asset root, a data directory that outlives
// one runtime (so a test can restart on the same store), and module sets brought up through a registry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/core/modules/ModuleRegistry.h"
#include "framework/events/EventBus.h"
#include "framework/levels/events/LevelCompletedEvent.h"
#include "framework/levels/events/LevelLoadCompletedEvent.h"
#include "framework/levels/events/LevelLoadStartedEvent.h"

namespace LevelsTesting {

inline std::filesystem::path FixtureRoot() {
    return std::filesystem::path(QUILLFEN_TEST_FIXTURES) / "levels";
}

// A fresh directory under the system's temporary folder, removed with the object.
class DataDirectory {
public:
    DataDirectory() {
        std::random_device device;
        _path = std::filesystem::temp_directory_path() /
                ("quillfen-levels-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(_path);
    }
    ~DataDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

struct RunOptions {
    Engine::BuildKind buildKind = Engine::BuildKind::Development;
    int randomSeed = 0;
};

// One run of the game on the fixture root and the given data directory, with its log captured from the
// start. Modules are loaded from fixture files and brought up by a registry built in memory.
class LevelsRuntime {
public:
    LevelsRuntime(const DataDirectory& data, RunOptions run = {})
        : runtime(Engine::RuntimeOptions{.dataDirectory = data.path(),
                                         .assetRoots = {FixtureRoot()},
                                         .buildKind = run.buildKind,
                                         .randomSeed = run.randomSeed,
                                         .runStartupHooks = false,
                                         .loadFirstScene = false}) {
        runtime.Startup();
    }

    template <typename T>
    T& Load(std::string_view path) {
        return Engine::AssetDatabase::Current().Load<T>(path);
    }

    // Lists the modules at these fixture paths, in this order, and runs both start-up passes.
    void Bootstrap(std::initializer_list<std::string_view> modulePaths) {
        for (std::string_view path : modulePaths)
            registry.modules.push_back(&Load<Quillfen::Vessant::Common::ModuleManagement::Module>(path));
        registry.Bootstrap();
    }

    // Every captured line that starts with `prefix`, in order.
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const Engine::LogLine& line : log.Lines())
            if (line.text.starts_with(prefix)) found.push_back(line.text);
        return found;
    }

    Engine::LogCapture log;
    Engine::Runtime runtime;
    Quillfen::Vessant::Common::ModuleManagement::ModuleRegistry registry;
};

// The five values both load events carry, for comparing whole events at once.
struct LoadValues {
    int before;
    int after;
    bool isReload;
    int virtualBefore;
    int virtualAfter;
    bool operator==(const LoadValues&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LoadValues& v) {
    return out << "(" << v.before << ", " << v.after << ", " << (v.isReload ? "reload" : "new") << ", "
               << v.virtualBefore << ", " << v.virtualAfter << ")";
}

template <typename E>
LoadValues ValuesOf(const E& e) {
    return {e.CurrentLevelIndexBeforeLoad(), e.CurrentLevelIndexAfterLoad(), e.IsReload(),
            e.VirtualLevelIndexBeforeLoad(), e.VirtualLevelIndexAfterLoad()};
}

// Records every level event emitted while it lives (listeners are added on construction, after start-up).
class EventJournal : public Engine::Object {
public:
    template <typename E>
    using Bus = Quillfen::Vessant::Common::EventBus::EventBus<E>;
    using Started = Quillfen::Vessant::Common::LevelManagement::Events::LevelLoadStartedEvent;
    using Completed = Quillfen::Vessant::Common::LevelManagement::Events::LevelLoadCompletedEvent;
    using LevelCompleted = Quillfen::Vessant::Common::LevelManagement::Events::LevelCompletedEvent;

    EventJournal() {
        Bus<Started>::AddListener({this, &EventJournal::OnStarted});
        Bus<Completed>::AddListener({this, &EventJournal::OnCompleted});
        Bus<LevelCompleted>::AddListener({this, &EventJournal::OnLevelCompleted});
    }
    ~EventJournal() override {
        Bus<Started>::RemoveListener({this, &EventJournal::OnStarted});
        Bus<Completed>::RemoveListener({this, &EventJournal::OnCompleted});
        Bus<LevelCompleted>::RemoveListener({this, &EventJournal::OnLevelCompleted});
    }

    std::vector<Started> started;
    std::vector<Completed> completed;
    std::vector<LevelCompleted> levelCompleted;
    std::vector<const Engine::Object*> senders;
    // Runs inside each LevelLoadCompletedEvent delivery, after it was recorded.
    std::function<void(const Completed&)> onCompleted;

private:
    void OnStarted(const Engine::Object* sender, Started e) {
        started.push_back(e);
        senders.push_back(sender);
    }
    void OnCompleted(const Engine::Object* sender, Completed e) {
        completed.push_back(e);
        senders.push_back(sender);
        if (onCompleted) onCompleted(e);
    }
    void OnLevelCompleted(const Engine::Object* sender, LevelCompleted e) {
        levelCompleted.push_back(e);
        senders.push_back(sender);
    }
};

}  // namespace LevelsTesting
