// A run's beginning and end: the runtime's services and subsystems come up in rank order, the start-up
// hooks and the first scene run, and at the end everything is torn down and shut down in reverse.
#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "engine/core/Exception.h"

#include "engine/runtime/Domain.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/LayerNames.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/Random.h"

namespace Engine {

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)) {
    if (s_current) throw InvalidOperationError("Only one runtime may exist at a time.");
    s_current = this;
    Domain::Reset();
    LayerNames::Reset();
    Random::InitState(_options.randomSeed);
    if (!_options.dataDirectory.empty()) {
        Log::SetFile(_options.dataDirectory / "quillfen.log");
        Prefs::Open(_options.dataDirectory / "prefs.sqlite");
        // A run that plays on without its saves would neither see the progress made nor keep any new.
        if (!Prefs::Store().IsPersistent()) {
            const std::string reason = Prefs::Store().OpenError();
            Prefs::Close();
            Log::CloseFile();
            s_current = nullptr;
            throw Exception(
                fmt::format("cannot use the preferences store {} ({}); not starting, so that no "
                            "progress is lost",
                            (_options.dataDirectory / "prefs.sqlite").string(), reason));
        }
    }
    _clock.frameCount = 0;

    auto& entries = SubsystemRegistry::Entries();
    _subsystems.resize(entries.size());
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return entries[a].rank < entries[b].rank; });
    for (int index : order) {
        _subsystems[index] = entries[index].create();
        _subsystemOrder.push_back(_subsystems[index].get());
    }
}

Runtime::~Runtime() {
    Shutdown();
    for (auto it = _subsystemOrder.rbegin(); it != _subsystemOrder.rend(); ++it) {
        for (auto& owned : _subsystems)
            if (owned.get() == *it) owned.reset();
    }
    Prefs::Close();
    Log::CloseFile();
    s_current = nullptr;
}

Runtime& Runtime::Current() {
    if (!s_current) throw InvalidOperationError("No runtime is running.");
    return *s_current;
}

void Runtime::ReportException(const std::exception& e) {
    Log::Error(e.what());
}

void Runtime::Startup() {
    if (_started) return;
    _started = true;
    _realStart = _lastFrame = std::chrono::steady_clock::now();
    for (auto* subsystem : _subsystemOrder) Guard([&] { subsystem->Startup(); });
    if (_options.runStartupHooks) StartupHooks::Run(StartupStage::BeforeFirstScene);
    if (_options.loadFirstScene)
        for (auto* subsystem : _subsystemOrder) Guard([&] { subsystem->LoadFirstScene(); });
    if (_options.runStartupHooks) StartupHooks::Run(StartupStage::AfterFirstScene);
}

void Runtime::Shutdown() {
    if (_shutDown) return;
    _shutDown = true;
    const std::vector<Behaviour*>& behaviours = _behaviours.Of(BehaviourLists::All);
    for (size_t i = 0; i < behaviours.size(); ++i)
        if (Behaviour* b = behaviours[i]; b && b->IsAlive()) Guard([&] { b->OnApplicationQuit(); });
    // Every object of every scene goes as one, so that no OnDisable meets an object of another scene
    // already freed; objects made by those callbacks go in a next round.
    for (;;) {
        std::vector<Object*> roots;
        for (Scene scene : _scenes.loaded())
            if (SceneData* data = scene.Data())
                for (auto& root : data->roots)
                    if (!root->liveness()->tearingDown) roots.push_back(root.get());
        if (roots.empty()) break;
        for (Object* root : roots) Destroy(*root);
        Teardown(roots);
    }
    RunDeferredDestroys();
    for (auto it = _subsystemOrder.rbegin(); it != _subsystemOrder.rend(); ++it)
        Guard([&] { (*it)->Shutdown(); });
    _routines.Clear();
}

}  // namespace Engine
