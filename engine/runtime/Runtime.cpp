#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/runtime/Domain.h"
#include "engine/scene/LayerNames.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/Random.h"

namespace Engine {

namespace {

struct HookEntry {
    StartupStage stage;
    std::function<void()> hook;
};
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> hooks;
    return hooks;
}

using TrackedObject = std::pair<GameObject*, std::shared_ptr<Liveness>>;

void MarkHierarchyDestroyed(GameObject& object, std::vector<Component*>& marked);

}  // namespace

int StartupHooks::Register(StartupStage stage, std::function<void()> hook) {
    Hooks().push_back({stage, std::move(hook)});
    return static_cast<int>(Hooks().size());
}

void StartupHooks::Run(StartupStage stage) {
    for (auto& entry : Hooks())
        if (entry.stage == stage) Runtime::Guard(entry.hook);
}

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
    _persistentScene = CreateScene("DontDestroyOnLoad").handle();
    _activeScene = CreateScene("Untitled").handle();

    auto& entries = SubsystemRegistry::Entries();
    _subsystems.resize(entries.size());
    std::vector<int> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return entries[a].order < entries[b].order; });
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

void Runtime::ReportException(const std::exception& e) { Log::Error(e.what()); }

// ---- Start-up, frames, shut-down ----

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

void Runtime::AdvanceClock() {
    double frame;
    if (_options.headless) {
        frame = _options.headlessFrameLength;
        _clock.realTime += frame;
    } else {
        auto now = std::chrono::steady_clock::now();
        frame = std::chrono::duration<double>(now - _lastFrame).count();
        _lastFrame = now;
        _clock.realTime = std::chrono::duration<double>(now - _realStart).count();
    }
    ++_clock.frameCount;
    _clock.unscaledDeltaTime = static_cast<float>(std::min<double>(frame, _clock.maximumDeltaTime));
    _clock.deltaTime = _clock.unscaledDeltaTime * _clock.timeScale;
    _clock.gameTime += _clock.deltaTime;
    _clock.unscaledTime += _clock.unscaledDeltaTime;
}

void Runtime::RunFrame() {
    if (!_started) Startup();
    if (_phaseTimes) BeginTimedFrame();
    AdvanceClock();
    EnterPhase(FramePhase::SceneRequests);
    for (auto* s : _subsystemOrder) Guard([&] { s->BeginFrame(); });
    EnterPhase(FramePhase::Input);
    for (auto* s : _subsystemOrder) Guard([&] { s->DispatchInput(); });
    EnterPhase(FramePhase::Start);
    RunStarts();
    int fixedSteps = 0;
    while (_clock.fixedTime + _clock.fixedDeltaTime <= _clock.gameTime + 1e-9) {
        if (++fixedSteps > MaxFixedStepsPerFrame(_clock)) {
            _clock.fixedTime = _clock.gameTime;  // the backlog is dropped: the game slows down
            break;
        }
        _clock.fixedTime += _clock.fixedDeltaTime;
        _clock.inFixedStep = true;
        if (_timingFrame) ++_timingFrame->fixedSteps;
        EnterPhase(FramePhase::FixedUpdate);
        CallAll(&Behaviour::FixedUpdate);
        EnterPhase(FramePhase::Physics);
        for (auto* s : _subsystemOrder) Guard([&] { s->FixedStep(_clock.fixedDeltaTime); });
        _clock.inFixedStep = false;
    }
    EnterPhase(FramePhase::Update);
    CallAll(&Behaviour::Update);
    EnterPhase(FramePhase::Routines);
    StepRoutines();
    EnterPhase(FramePhase::Tweens);
    for (auto* s : _subsystemOrder) Guard([&] { s->AdvanceTweens(); });
    EnterPhase(FramePhase::Animation);
    for (auto* s : _subsystemOrder) Guard([&] { s->AdvanceAnimation(); });
    EnterPhase(FramePhase::LateUpdate);
    CallAll(&Behaviour::LateUpdate);
    EnterPhase(FramePhase::Render);
    for (auto* s : _subsystemOrder) Guard([&] { s->Render(); });
    EnterPhase(FramePhase::Destroy);
    RunDeferredDestroys();
    for (auto* s : _subsystemOrder) Guard([&] { s->EndFrame(); });
    EndTimedFrame();
}

void Runtime::BeginTimedFrame() {
    _timingFrame = _phaseTimes;
    *_timingFrame = {};
    _phase = FramePhase::Clock;
    _phaseStart = ThreadCpuSeconds();
}

void Runtime::EndTimedFrame() {
    if (!_timingFrame) return;
    SwitchPhase(FramePhase::Clock);
    _timingFrame = nullptr;
}

FramePhase Runtime::SwitchPhase(FramePhase phase) {
    const double now = ThreadCpuSeconds();
    _timingFrame->seconds[static_cast<size_t>(_phase)] += now - _phaseStart;
    _phaseStart = now;
    return std::exchange(_phase, phase);
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count && !_quitRequested; ++i) RunFrame();
}

void Runtime::RunFor(double seconds) {
    double end = _clock.gameTime + seconds - 1e-9;
    while (_clock.gameTime < end && !_quitRequested) RunFrame();
}

bool Runtime::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    double end = _clock.gameTime + maxSeconds;
    while (!condition()) {
        if (_clock.gameTime >= end || _quitRequested) return false;
        RunFrame();
    }
    return true;
}

void Runtime::Shutdown() {
    if (_shutDown) return;
    _shutDown = true;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->IsAlive()) Guard([&] { b->OnApplicationQuit(); });
    for (auto& scene : std::vector<Scene>(loadedScenes())) {
        if (SceneData* data = FindScene(scene.handle()))
            while (!data->roots.empty()) DestroyImmediate(*data->roots.back());
    }
    RunDeferredDestroys();
    for (auto it = _subsystemOrder.rbegin(); it != _subsystemOrder.rend(); ++it) Guard([&] { (*it)->Shutdown(); });
    for (auto& entry : _routines)
        if (entry.root) entry.root.destroy();
    _routines.clear();
}

// ---- Behaviour callbacks ----

void Runtime::RunStarts() {
    const size_t count = _startPending.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _startPending[i];
        if (!b || !b->isActiveAndEnabled()) continue;
        _startPending[i] = nullptr;
        b->_startSlot = -1;
        b->_started = true;
        Guard([&] { b->Start(); });
    }
    std::erase(_startPending, nullptr);
    for (size_t i = 0; i < _startPending.size(); ++i) _startPending[i]->_startSlot = static_cast<int>(i);
}

void Runtime::CallAll(void (Behaviour::*callback)()) {
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (!b || !b->_started || !b->isActiveAndEnabled()) continue;
        try {
            (b->*callback)();
        } catch (const std::exception& e) {
            ReportException(e);
        }
    }
}

// ---- Life cycle ----

void Runtime::Awaken(GameObject& root) {
    if (!root.activeInHierarchy()) return;
    std::vector<GameObject*> objects;
    root.ForEachInHierarchy([&](GameObject& o) {
        if (o.activeInHierarchy()) objects.push_back(&o);
    });
    Activate(objects);
}

void Runtime::Awaken(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> objects;
    for (GameObject* root : roots)
        if (root && root->IsAlive() && root->activeInHierarchy())
            root->ForEachInHierarchy([&](GameObject& o) {
                if (o.activeInHierarchy()) objects.push_back(&o);
            });
    Activate(objects);
}

void Runtime::Activate(const std::vector<GameObject*>& objects) {
    std::vector<TrackedObject> tracked;
    tracked.reserve(objects.size());
    for (auto* o : objects) tracked.emplace_back(o, o->liveness());
    // Awake for every component of the new active part before any OnEnable. The token is read before the
    // object: a callback may have destroyed (and freed) the object at once.
    for (auto& [object, token] : tracked) {
        for (size_t i = 0; token->alive && i < object->_components.size(); ++i) {
            if (!token->alive || !object->activeInHierarchy()) break;
            Component* c = object->_components[i].get();
            if (c->_awoken || !c->IsAlive()) continue;
            c->_awoken = true;
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->_runtimeSlot = static_cast<int>(_behaviours.size());
                _behaviours.push_back(b);
                b->_startSlot = static_cast<int>(_startPending.size());
                _startPending.push_back(b);
            }
            Guard([&] { c->EngineAwake(); });
        }
    }
    for (auto& [object, token] : tracked) {
        for (size_t i = 0; token->alive && i < object->_components.size(); ++i) {
            if (!token->alive || !object->activeInHierarchy()) break;
            Component* c = object->_components[i].get();
            if (c->_awoken && c->IsAlive()) Guard([&] { c->EngineActivate(); });
        }
    }
}

void Runtime::Deactivate(const std::vector<GameObject*>& objects) {
    std::vector<TrackedObject> tracked;
    tracked.reserve(objects.size());
    for (auto* o : objects) tracked.emplace_back(o, o->liveness());
    for (auto& [object, token] : tracked) {
        if (token->freed) continue;
        for (size_t i = 0; i < object->_components.size(); ++i) {
            Component* c = object->_components[i].get();
            if (!c->_awoken) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c)) StopAllRoutines(*b);
            if (c->liveness()->tearingDown || c->IsAlive()) Guard([&] { c->EngineDeactivate(); });
            if (token->freed) break;
        }
    }
}

void Runtime::ComponentAdded(Component& component) {
    if (constructing() || !component._gameObject->activeInHierarchy()) return;
    Activate({component._gameObject});
}

void Runtime::ActiveChanged(GameObject& object, bool wasActive) {
    bool isActive = object.activeInHierarchy();
    if (wasActive == isActive || constructing()) return;
    std::vector<GameObject*> changed;
    if (isActive) {
        object.ForEachInHierarchy([&](GameObject& o) {
            if (o.activeInHierarchy()) changed.push_back(&o);
        });
        Activate(changed);
    } else {
        // The part that was active: this object and the descendants whose own flags were all on.
        std::function<void(GameObject&)> collect = [&](GameObject& o) {
            changed.push_back(&o);
            for (auto& child : o._children)
                if (child->IsAlive() && child->activeSelf()) collect(*child);
        };
        collect(object);
        Deactivate(changed);
    }
}

void Runtime::EnabledChanged(Behaviour& behaviour) {
    if (!behaviour._awoken || !behaviour.IsAlive() || !behaviour.gameObject().activeInHierarchy()) return;
    Guard([&] {
        if (behaviour._enabled)
            behaviour.EngineActivate();
        else
            behaviour.EngineDeactivate();
    });
}

// ---- Destruction ----

namespace {
void MarkHierarchyDestroyed(GameObject& object, std::vector<Component*>& marked) {
    object.ForEachInHierarchy([&](GameObject& o) {
        for (const auto& c : o.components())
            if (c->IsAlive()) marked.push_back(c.get());
    });
}
}  // namespace

void Runtime::Destroy(Object& object) {
    if (!object.IsAlive()) return;
    if (dynamic_cast<Transform*>(&object)) {
        Log::Error("Destroying the transform component is not permitted. Destroy the GameObject instead.");
        return;
    }
    std::vector<Component*> marked;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        std::vector<GameObject*> objects;
        go->ForEachInHierarchy([&](GameObject& o) { objects.push_back(&o); });
        MarkHierarchyDestroyed(*go, marked);
        for (auto* o : objects) o->MarkDestroyed();
    } else {
        marked.push_back(static_cast<Component*>(&object));
    }
    for (auto* c : marked) {
        c->MarkDestroyed();
        if (auto* b = dynamic_cast<Behaviour*>(c)) StopAllRoutines(*b);
    }
    for (auto* c : marked) Guard([&] { c->EngineMarkedDestroyed(); });
    _pendingDestroy.emplace_back(&object, object.liveness());
}

void Runtime::DestroyImmediate(Object& object) {
    auto token = object.liveness();
    if (token->freed || token->tearingDown) return;
    if (object.IsAlive()) Destroy(object);
    if (!token->freed && !object.IsAlive() && dynamic_cast<Transform*>(&object) == nullptr) {
        if (auto* go = dynamic_cast<GameObject*>(&object))
            Teardown(*go);
        else
            Teardown(static_cast<Component&>(object));
    }
}

void Runtime::RunDeferredDestroys() {
    while (!_pendingDestroy.empty()) {
        auto batch = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto& [o, token] : batch) {
            if (token->freed || token->tearingDown) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                Teardown(*go);
            else
                Teardown(static_cast<Component&>(*o));
        }
    }
    // Close the holes left in the behaviour list.
    size_t live = static_cast<size_t>(std::count_if(_behaviours.begin(), _behaviours.end(), [](auto* b) { return b; }));
    if (live + 64 < _behaviours.size() && live < _behaviours.size() * 3 / 4) {
        std::erase(_behaviours, nullptr);
        for (size_t i = 0; i < _behaviours.size(); ++i) _behaviours[i]->_runtimeSlot = static_cast<int>(i);
    }
}

void Runtime::Unregister(Behaviour& behaviour) {
    if (behaviour._runtimeSlot >= 0 && behaviour._runtimeSlot < static_cast<int>(_behaviours.size()) &&
        _behaviours[behaviour._runtimeSlot] == &behaviour)
        _behaviours[behaviour._runtimeSlot] = nullptr;
    behaviour._runtimeSlot = -1;
    // The slot avoids a search per tear-down (a big scene unloaded before it starts would cost O(n²)).
    if (behaviour._startSlot >= 0 && behaviour._startSlot < static_cast<int>(_startPending.size()) &&
        _startPending[behaviour._startSlot] == &behaviour)
        _startPending[behaviour._startSlot] = nullptr;
    behaviour._startSlot = -1;
    StopAllRoutines(behaviour);
}

void Runtime::Teardown(GameObject& object) {
    std::vector<GameObject*> objects;
    std::vector<GameObject*> active;
    // Every descendant, destroyed or not.
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        objects.push_back(&o);
        if (o.activeInHierarchy()) active.push_back(&o);
        for (auto& child : o._children) collect(*child);
    };
    collect(object);
    for (auto* o : objects) {
        o->liveness()->tearingDown = true;
        for (auto& c : o->_components) c->liveness()->tearingDown = true;
    }
    Deactivate(active);
    for (auto* o : objects)
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_awoken) Guard([&] { c->EngineDestroy(); });
        }
    for (auto* o : objects)
        for (auto& c : o->_components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) Unregister(*b);

    auto& container = object._parent ? object._parent->_children : object._scene->roots;
    auto it = std::find_if(container.begin(), container.end(), [&](auto& p) { return p.get() == &object; });
    if (it != container.end()) container.erase(it);
}

void Runtime::Teardown(Component& component) {
    component.liveness()->tearingDown = true;
    GameObject& object = *component._gameObject;
    if (component._awoken && object.activeInHierarchy()) {
        if (auto* b = dynamic_cast<Behaviour*>(&component)) StopAllRoutines(*b);
        Guard([&] { component.EngineDeactivate(); });
    }
    if (component._awoken) Guard([&] { component.EngineDestroy(); });
    if (auto* b = dynamic_cast<Behaviour*>(&component)) Unregister(*b);
    auto it = std::find_if(object._components.begin(), object._components.end(),
                           [&](auto& p) { return p.get() == &component; });
    if (it != object._components.end()) object._components.erase(it);
}

// ---- Scenes ----

Scene Runtime::CreateScene(std::string name, std::string path, int buildIndex) {
    auto data = std::make_unique<SceneData>();
    data->handle = _nextSceneHandle++;
    data->name = std::move(name);
    data->path = std::move(path);
    data->buildIndex = buildIndex;
    data->isLoaded = true;
    Scene scene(data->handle);
    _scenes.push_back(std::move(data));
    return scene;
}

SceneData* Runtime::FindScene(int handle) const {
    for (auto& scene : _scenes)
        if (scene->handle == handle) return scene.get();
    return nullptr;
}

void Runtime::UnloadScene(Scene scene) {
    SceneData* data = FindScene(scene.handle());
    if (!data || data->handle == _persistentScene) return;
    while (!data->roots.empty()) {
        GameObject& root = *data->roots.back();
        if (root.liveness()->tearingDown) {
            data->roots.pop_back();
            continue;
        }
        DestroyImmediate(root);
    }
    data->isLoaded = false;
    std::erase_if(_scenes, [&](auto& s) { return s.get() == data; });
    if (_activeScene == scene.handle()) {
        _activeScene = 0;
        for (auto& s : _scenes)
            if (s->handle != _persistentScene) {
                _activeScene = s->handle;
                break;
            }
        if (_activeScene == 0) _activeScene = CreateScene("Untitled").handle();
    }
}

bool Runtime::SetActiveScene(Scene scene) {
    SceneData* data = FindScene(scene.handle());
    if (!data || !data->isLoaded || data->handle == _persistentScene) return false;
    _activeScene = data->handle;
    return true;
}

std::vector<Scene> Runtime::loadedScenes() const {
    std::vector<Scene> scenes;
    for (auto& s : _scenes)
        if (s->handle != _persistentScene && s->isLoaded) scenes.emplace_back(s->handle);
    scenes.emplace_back(_persistentScene);
    return scenes;
}

void Runtime::ForEachLoadedObject(const std::function<void(GameObject&)>& visit) const {
    for (auto& scene : _scenes)
        for (size_t i = 0; i < scene->roots.size(); ++i)
            if (scene->roots[i]->IsAlive()) scene->roots[i]->ForEachInHierarchy(visit);
}

void Runtime::MoveToPersistentScene(GameObject& object) {
    if (!object.IsAlive()) return;
    if (object._parent) object.transform().SetParent(nullptr, true);
    SceneData* from = object._scene;
    SceneData* to = FindScene(_persistentScene);
    if (from == to) return;
    auto it = std::find_if(from->roots.begin(), from->roots.end(), [&](auto& p) { return p.get() == &object; });
    auto owned = std::move(*it);
    from->roots.erase(it);
    to->roots.push_back(std::move(owned));
    object.ForEachInHierarchy([&](GameObject& o) { o._scene = to; });
}

// ---- Routines ----

RoutineHandle Runtime::StartRoutine(Behaviour& host, Routine routine) {
    if (!host.IsAlive() || !host.gameObject().activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '{}' is inactive!", host.name());
        return {};
    }
    Routine::Handle root = routine.Release();
    if (!root) return {};
    RoutineEntry entry{++_nextRoutineId, &host, root};
    const std::uint64_t id = entry.id;
    _routines.push_back(entry);
    const size_t index = _routines.size() - 1;

    _runningRoutines.push_back(id);
    root.resume();
    _runningRoutines.pop_back();
    auto& after = _routines[index];
    if (root.done() || after.stopped) {
        if (root.done() && root.promise().error && !after.stopped) {
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& e) {
                ReportException(e);
            }
        }
        after.stopped = true;
        DestroyRoutine(index);
    }
    return RoutineHandle{id};
}

void Runtime::DestroyRoutine(size_t index) {
    auto& entry = _routines[index];
    entry.stopped = true;
    if (!entry.root) return;
    if (std::find(_runningRoutines.begin(), _runningRoutines.end(), entry.id) != _runningRoutines.end()) return;
    auto root = std::exchange(entry.root, {});
    root.destroy();
}

void Runtime::StopRoutine(Behaviour& host, RoutineHandle handle) {
    if (!handle) return;
    for (size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i].id == handle.id && _routines[i].host == &host && !_routines[i].stopped) DestroyRoutine(i);
}

void Runtime::StopAllRoutines(Behaviour& host) {
    for (size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i].host == &host && !_routines[i].stopped) DestroyRoutine(i);
}

size_t Runtime::activeRoutineCount() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](auto& e) { return !e.stopped; }));
}

void Runtime::StepRoutines() {
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (_routines[i].stopped) continue;
        Routine::Handle root = _routines[i].root;
        Routine::Handle current = root;
        while (current.promise().child) current = current.promise().child;
        RoutineWait& wait = current.promise().wait;
        bool ready = false;
        try {
            switch (wait.kind) {
                case RoutineWait::Kind::None: ready = true; break;
                case RoutineWait::Kind::NextFrame: ready = _clock.frameCount > wait.frame; break;
                case RoutineWait::Kind::GameTime:
                    ready = _clock.frameCount > wait.frame && _clock.gameTime >= wait.until - 1e-9;
                    break;
                case RoutineWait::Kind::RealTime:
                    ready = _clock.frameCount > wait.frame && _clock.realTime >= wait.until - 1e-9;
                    break;
                case RoutineWait::Kind::Until: ready = _clock.frameCount > wait.frame && wait.condition(); break;
            }
        } catch (const std::exception& e) {
            ReportException(e);
            DestroyRoutine(i);
            continue;
        }
        if (!ready) continue;
        wait = RoutineWait{};
        const std::uint64_t id = _routines[i].id;
        _runningRoutines.push_back(id);
        current.resume();
        _runningRoutines.pop_back();
        if (root.done()) {
            if (root.promise().error && !_routines[i].stopped) {
                try {
                    std::rethrow_exception(root.promise().error);
                } catch (const std::exception& e) {
                    ReportException(e);
                }
            }
            DestroyRoutine(i);
        } else if (_routines[i].stopped) {
            DestroyRoutine(i);
        }
    }
    if (_runningRoutines.empty())
        std::erase_if(_routines, [](const RoutineEntry& e) { return e.stopped && !e.root; });
}

}  // namespace Engine
