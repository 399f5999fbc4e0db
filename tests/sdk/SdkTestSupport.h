// Headless runtimes for the SDK tests: a temporary data directory and asset root written by the test (the
// wrapper templates with the switches a test needs), the event bus configured, the attribution variables
// and analytics variables of the environment cleared for the test's duration, and helpers that emit level
// events and read the analytics outbox.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/events/EventBus.h"
#include "framework/events/EventBusConfigModule.h"
#include "framework/levels/events/LevelCompletedEvent.h"
#include "framework/levels/events/LevelStartEvent.h"
#include "sdk/hushwell/HushwellSDKWrapper.h"
#include "sdk/services/AnalyticsOutbox.h"
#include "sdk/services/AnalyticsService.h"
#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/AttributionSettings.h"

namespace SdkTesting {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary folder, removed with the object.
class TempDirectory {
public:
    explicit TempDirectory(std::string_view label = "sdk") {
        std::random_device device;
        _path = fs::temp_directory_path() / fmt::format("quillfen-{}-{}-{}", label, device(), device());
        fs::create_directories(_path);
    }
    ~TempDirectory() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

inline void WriteFile(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets or clears one environment variable for the lifetime of the object, then restores it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(_old); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            setenv(_name, value->c_str(), 1);
        else
            unsetenv(_name);
    }
    const char* _name;
    std::optional<std::string> _old;
};

// The switches of the wrapper templates a test's asset root holds.
struct WrapperSwitches {
    bool hushwellInEditor = true;
    bool analyticsInEditor = true;
    bool facebookInEditor = true;
    bool isDebug = false;
    bool getConversionData = true;
    bool logEvents = false;
};

// Writes the resource "HushwellSDKWrapper" and the templates it references into `root`.
inline void WriteWrapperTemplates(const fs::path& root, const WrapperSwitches& s) {
    WriteFile(root / "Resources/HushwellSDKWrapper.json", fmt::format(R"({{
  "id": "wrapper", "name": "HushwellSDKWrapper",
  "components": [{{"type": "HushwellSDKWrapper", "fields": {{
    "gameAnalyticsWrapperPrefab": {{"asset": "Prefabs/SDK/GameAnalyticsWrapper"}},
    "facebookSDKWrapperPrefab": {{"asset": "Prefabs/SDK/FacebookSDKWrapper"}},
    "appsFlyerWrapperPrefab": {{"asset": "Prefabs/SDK/AppsFlyerWrapper"}},
    "enableInEditor": {}}}}}]
}})",
                                                                      s.hushwellInEditor));
    WriteFile(root / "Prefabs/SDK/GameAnalyticsWrapper.json", fmt::format(R"({{
  "id": "wrapper", "name": "GameAnalyticsWrapper",
  "components": [{{"type": "GameAnalyticsWrapper", "fields": {{
    "gameAnalyticsPrefab": {{"asset": "Prefabs/SDK/AnalyticsService"}}, "enableInEditor": {}}}}}]
}})",
                                                                          s.analyticsInEditor));
    WriteFile(root / "Prefabs/SDK/AnalyticsService.json", fmt::format(R"({{
  "id": "service", "name": "AnalyticsService",
  "components": [{{"type": "AnalyticsServiceHost", "fields": {{"logEvents": {}}}}}]
}})",
                                                                      s.logEvents));
    WriteFile(root / "Prefabs/SDK/FacebookSDKWrapper.json", fmt::format(R"({{
  "id": "wrapper", "name": "FacebookSDKWrapper",
  "components": [{{"type": "FacebookSDKWrapper", "fields": {{"enableInEditor": {}}}}}]
}})",
                                                                        s.facebookInEditor));
    WriteFile(root / "Prefabs/SDK/AppsFlyerWrapper.json", fmt::format(R"({{
  "id": "wrapper", "name": "AppsFlyerWrapper",
  "components": [{{"type": "AppsFlyerWrapper", "fields": {{"isDebug": {}, "getConversionData": {}}}}}]
}})",
                                                                      s.isDebug, s.getConversionData));
}

// {"attribution": {"devKey": ..., "appID": ...}} in the data directory.
inline void WriteAttributionSettings(const fs::path& dataDirectory, std::string_view devKey,
                                     std::string_view appID) {
    WriteFile(dataDirectory / Quillfen::SDK::Services::AttributionSettings::SettingsFileName,
              fmt::format(R"({{"attribution": {{"devKey": "{}", "appID": "{}"}}}})", devKey, appID));
}

// The progression events among `entries` as "<Status> <name>" lines ("Start level_001").
inline std::vector<std::string> ProgressionLines(
    const std::vector<Quillfen::SDK::Services::AnalyticsOutbox::Entry>& entries) {
    std::vector<std::string> lines;
    for (const auto& entry : entries)
        if (entry.event.category == Quillfen::SDK::Services::AnalyticsEvent::Progression)
            lines.push_back(Quillfen::SDK::Services::Describe(entry.event));
    return lines;
}

struct SdkRunOptions {
    Engine::BuildKind buildKind = Engine::BuildKind::Development;
    WrapperSwitches switches;
    bool withDataDirectory = true;
    // The shipped assets instead of templates written by the test.
    bool shippedAssets = false;
    bool runStartupHooks = false;
    bool logEmits = false;
};

// One run: log captured from the start, the service variables cleared, a started runtime, the event
// bus module registered. Shutdown() ends the run before the object goes (and with it the log capture).
class SdkRun {
public:
    // `sharedData`: a data directory that outlives the run (a test restarting on the same files).
    explicit SdkRun(SdkRunOptions run = {}, const fs::path* sharedData = nullptr)
        : _devKeyVariable(Quillfen::SDK::Services::AttributionSettings::DevKeyVariable, std::nullopt),
          _appIDVariable(Quillfen::SDK::Services::AttributionSettings::AppIDVariable, std::nullopt),
          _gameKeyVariable(Quillfen::SDK::Services::AnalyticsSettings::GameKeyVariable, std::nullopt),
          _secretKeyVariable(Quillfen::SDK::Services::AnalyticsSettings::SecretKeyVariable, std::nullopt),
          _urlVariable(Quillfen::SDK::Services::AnalyticsSettings::UrlVariable, std::nullopt),
          _written((run.shippedAssets ? void() : WriteWrapperTemplates(_assets.path(), run.switches), true)),
          dataDirectory(sharedData ? *sharedData : (run.withDataDirectory ? _ownData.path() : fs::path())),
          runtime(Engine::RuntimeOptions{
              .dataDirectory = this->dataDirectory,
              .assetRoots = {run.shippedAssets ? fs::path(QUILLFEN_SOURCE_ASSETS) : _assets.path()},
              .buildKind = run.buildKind,
              .runStartupHooks = run.runStartupHooks,
              .loadFirstScene = run.runStartupHooks}) {
        runtime.Startup();
        if (!run.runStartupHooks) {
            busConfig.SetLogEmit(run.logEmits);
            busConfig.SetLogArguments(run.logEmits);
            busConfig.Bootstrap();
        }
    }
    ~SdkRun() { runtime.Shutdown(); }

    // Runs the start-up hook of the SDK wrappers and one frame (Start of the wrappers).
    void StartWrappers() {
        Quillfen::SDK::Hushwell::HushwellSDKWrapper::OnRuntimeMethodLoad();
        runtime.RunFrame();
    }
    // An instance of a template of the test's asset root, e.g. "Prefabs/SDK/AppsFlyerWrapper".
    static Engine::GameObject& Spawn(std::string_view path) {
        return Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>(path));
    }

    static void EmitStart(int levelIndex) {
        Quillfen::Vessant::Common::EventBus::EventBus<Quillfen::Vessant::Common::LevelStartEvent>::Emit(
            nullptr, Quillfen::Vessant::Common::LevelStartEvent(levelIndex, levelIndex));
    }
    static void EmitCompleted(int levelIndex, bool isSuccess) {
        using Completed = Quillfen::Vessant::Common::LevelManagement::Events::LevelCompletedEvent;
        Quillfen::Vessant::Common::EventBus::EventBus<Completed>::Emit(
            nullptr, Completed(levelIndex, levelIndex, isSuccess, 0));
    }

    // The progression events of the running service's outbox as "<Status> <name>" lines.
    static std::vector<std::string> OutboxLines() {
        const auto* outbox = Quillfen::SDK::Services::AnalyticsService::Current().Outbox();
        return outbox ? ProgressionLines(outbox->Entries()) : std::vector<std::string>{};
    }
    fs::path OutboxFile() const {
        return dataDirectory / Quillfen::SDK::Services::AnalyticsService::OutboxFileName;
    }

    // Every captured line containing `fragment`, in order.
    std::vector<std::string> LinesContaining(std::string_view fragment) const {
        std::vector<std::string> found;
        for (const Engine::LogLine& line : log.Lines())
            if (line.text.find(fragment) != std::string::npos) found.push_back(line.text);
        return found;
    }

private:
    TempDirectory _ownData{"sdk-data"};
    TempDirectory _assets{"sdk-assets"};
    ScopedEnvironment _devKeyVariable;
    ScopedEnvironment _appIDVariable;
    ScopedEnvironment _gameKeyVariable;
    ScopedEnvironment _secretKeyVariable;
    ScopedEnvironment _urlVariable;
    bool _written;

public:
    Engine::LogCapture log;
    fs::path dataDirectory;
    Quillfen::Vessant::Common::EventBus::EventBusConfigModule busConfig;
    Engine::Runtime runtime;
};

// A progression event as the service records it, with fixed session fields.
inline Quillfen::SDK::Services::AnalyticsEvent Progression(Quillfen::SDK::Services::ProgressionStatus status,
                                                           std::string_view name) {
    Quillfen::SDK::Services::AnalyticsEvent event;
    event.category = Quillfen::SDK::Services::AnalyticsEvent::Progression;
    event.eventId = Quillfen::SDK::Services::ProgressionEventId(status, name);
    event.eventUuid = Quillfen::SDK::Services::NewUuid();
    event.sessionId = "session";
    event.sessionNum = 3;
    event.clientTs = 1700000000;
    return event;
}

// The outbox file's progression events as "<Status> <name>" lines, read without a runtime; empty when
// unreadable.
inline std::vector<std::string> ReadOutboxFile(const fs::path& file) {
    std::string error;
    const auto entries = Quillfen::SDK::Services::AnalyticsOutbox::ReadFile(file, error);
    return entries ? ProgressionLines(*entries) : std::vector<std::string>{};
}

}  // namespace SdkTesting
