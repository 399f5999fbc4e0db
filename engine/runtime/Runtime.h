// One run of the game. The runtime owns the clocks, the engine subsystems, the scenes (SceneRegistry) and
// the routines (RoutineScheduler), and drives the life cycle of every object: waking trees up, enabling
// and disabling, destroying at once or at the frame's end. The frame itself is in Frame.cpp, in the order
// of FrameOrder.h. Tests build a headless runtime, run start-up, then drive it frame by frame.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/BehaviourLists.h"
#include "engine/runtime/FrameOrder.h"
#include "engine/runtime/FrameTiming.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/runtime/StartupHooks.h"
#include "engine/runtime/Subsystem.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Engine {

struct RuntimeOptions {
    std::filesystem::path dataDirectory;            // empty: no preferences file, no log file
    std::vector<std::filesystem::path> assetRoots;  // folders holding authored data
    bool headless = true;
    double headlessFrameLength = 1.0 / 60.0;
    BuildKind buildKind = Application::CompiledBuildKind();
    RuntimePlatform platform = Application::CompiledPlatform();
    int randomSeed = 0;
    bool runStartupHooks = true;  // the registered start-up hooks of the layers
    bool loadFirstScene = true;   // the scene at position 0 of the scene list
    // Animators pose every node of their models, for drawing; off, only the nodes gameplay reads.
    bool poseEveryModelNode = false;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent() { return s_current; }

    const RuntimeOptions& options() const { return _options; }

    // Subsystem services, then the before-scene hooks, the first scene, and the after-scene hooks.
    void Startup();
    void RunFrame();
    void RunFrames(int count);
    void RunFor(double seconds);
    // Runs frames until the condition holds or the game-clock budget is spent; returns the condition.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
    // OnApplicationQuit of every behaviour, then every object of every scene is torn down (all OnDisable,
    // then all OnDestroy) and the subsystems shut down.
    void Shutdown();
    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    Clock& clock() { return _clock; }
    const Clock& clock() const { return _clock; }

    // The platform's drawing of the frame (the desktop window), run in the render phase, after
    // LateUpdate and before the deferred destructions; empty: nothing is drawn.
    void SetRenderHook(std::function<void()> render) { _render = std::move(render); }

    // Per-phase timing: while a record is attached, each frame overwrites it with its phase times (read it
    // between frames); null detaches. Without a record the frame pays one test per phase.
    void SetPhaseTiming(FramePhaseTimes* record) { _phaseTimes = record; }
    FramePhaseTimes* phaseTiming() const { return _phaseTimes; }

    template <typename T>
    T& Get() {
        return *static_cast<T*>(_subsystems[SubsystemSlot<T>::index].get());
    }

    // Scenes.
    SceneRegistry& scenes() { return _scenes; }
    const SceneRegistry& scenes() const { return _scenes; }
    Scene CreateScene(std::string name, std::string path = {}, int buildIndex = -1) {
        return _scenes.Create(std::move(name), std::move(path), buildIndex);
    }
    // Tears every object of the scene down at once (all OnDisable, then all OnDestroy, then freeing) and
    // invalidates its handle.
    void UnloadScene(Scene scene);
    Scene activeScene() const { return _scenes.active(); }
    bool SetActiveScene(Scene scene) { return _scenes.SetActive(scene); }
    Scene persistentScene() const { return _scenes.persistent(); }
    std::vector<Scene> loadedScenes() const { return _scenes.loaded(); }
    void ForEachLoadedObject(const std::function<void(GameObject&)>& visit) const {
        _scenes.ForEachLoadedObject(visit);
    }
    void MoveToPersistentScene(GameObject& object) { _scenes.MoveToPersistent(object); }

    // Objects.
    void Destroy(Object& object);
    void DestroyImmediate(Object& object);
    // Every live component of type T in the loaded scenes, in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<std::pair<const Component*, T*>> found;
        int lastType = -1;
        bool severalTypes = false;
        ComponentIndex::ForEachOfType<T>([&](const Component& c, T& typed) {
            if (!Findable(c, includeInactive)) return;
            severalTypes = severalTypes || (lastType >= 0 && c._typeId != lastType);
            lastType = c._typeId;
            found.emplace_back(&c, &typed);
        });
        // Each type's list is in creation order already; several types are merged by it.
        if (severalTypes)
            std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
                return a.first->GetInstanceID() < b.first->GetInstanceID();
            });
        std::vector<T*> components;
        components.reserve(found.size());
        for (const auto& entry : found) components.push_back(entry.second);
        return components;
    }
    // The first of FindObjectsOfType without building the list: each type's first match is its earliest,
    // and the earliest of those wins.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        Component* first = nullptr;
        ComponentIndex::ForEachListOfType<T>([&](const std::vector<Component*>& instances) {
            for (Component* c : instances) {
                if (!c || !Findable(*c, includeInactive)) continue;
                if (!first || c->GetInstanceID() < first->GetInstanceID()) first = c;
                return;
            }
        });
        return first ? ComponentIndex::As<T>(first) : nullptr;
    }
    // Calls visit(T&) for what FindObjectsOfType returns, in the same order; builds no list while all
    // the T's are of one type. The visit must not add or free components.
    template <typename T, typename Visit>
    void ForEachObjectOfType(Visit&& visit, bool includeInactive = false) const {
        int types = 0;
        ComponentIndex::ForEachListOfType<T>([&](const std::vector<Component*>&) { ++types; });
        if (types > 1) {
            for (T* found : FindObjectsOfType<T>(includeInactive)) visit(*found);
            return;
        }
        ComponentIndex::ForEachOfType<T>([&](const Component& c, T& typed) {
            if (Findable(c, includeInactive)) visit(typed);
        });
    }

    // Routines.
    RoutineScheduler& routines() { return _routines; }
    size_t activeRoutineCount() const { return _routines.activeCount(); }

    // Awake for every component of the active part of the tree, then OnEnable.
    void Awaken(GameObject& root);
    // The same for several trees at once (the roots of a scene): every Awake runs before any OnEnable.
    void Awaken(const std::vector<GameObject*>& roots);

    // Runs a callback, writing an escaping exception to the log as an error.
    template <typename F>
    static void Guard(F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            ReportException(e);
        }
    }
    static void ReportException(const std::exception& e);

private:
    // Whether a search of the loaded scenes returns the component.
    static bool Findable(const Component& c, bool includeInactive) {
        const GameObject& object = *c._gameObject;
        return c.IsAlive() && object._scene && object._scene->isLoaded &&
               (includeInactive || object.activeInHierarchy());
    }
    // The engine's own plumbing: objects report their changes, construction scopes build whole trees
    // without life-cycle calls, phase scopes charge time to a phase.
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class ConstructionScope;
    friend class PhaseScope;

    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction() { --_constructionDepth; }
    bool constructing() const { return _constructionDepth > 0; }
    void ComponentAdded(Component& component);
    void ActiveChanged(GameObject& object, bool wasActive);
    void EnabledChanged(Behaviour& behaviour);

    // Within a timed frame, charges the time from now on to `phase` and returns the phase charged until
    // now (hand it back to resume that one). Does nothing outside a timed frame.
    FramePhase EnterPhase(FramePhase phase) {
        if (!_timingFrame) return phase;
        return SwitchPhase(phase);
    }
    FramePhase SwitchPhase(FramePhase phase);
    void BeginTimedFrame();
    void EndTimedFrame();
    void AdvanceClock();
    void RunFixedSteps();
    template <typename Hook>
    void CallSubsystems(Hook hook);

    // Life cycle.
    void RunStarts();
    // The callback of every started, active and enabled behaviour on the list, in wake-up order.
    void CallAll(BehaviourLists::List list, void (Behaviour::*callback)());
    void RunDeferredDestroys();
    void Activate(const std::vector<GameObject*>& objects);
    void Deactivate(const std::vector<GameObject*>& objects);
    // Tears objects and components down as one: every OnDisable of all of them, then every OnDestroy, then
    // the freeing, so that no callback meets an object already freed.
    void Teardown(const std::vector<Object*>& targets);
    void Unregister(Behaviour& behaviour);

    inline static Runtime* s_current = nullptr;

    RuntimeOptions _options;
    Clock _clock;
    std::chrono::steady_clock::time_point _realStart;
    std::chrono::steady_clock::time_point _lastFrame;
    SceneRegistry _scenes;
    RoutineScheduler _routines{_clock};
    std::vector<std::unique_ptr<Subsystem>> _subsystems;
    std::vector<Subsystem*> _subsystemOrder;
    std::function<void()> _render;
    BehaviourLists _behaviours;
    std::vector<Behaviour*> _startPending;
    // Destroyed objects awaiting tear-down, with their liveness (an entry may be freed by an earlier one).
    std::vector<std::pair<Object*, std::shared_ptr<Liveness>>> _pendingDestroy;
    int _constructionDepth = 0;
    bool _started = false;
    bool _quitRequested = false;
    bool _shutDown = false;
    FramePhaseTimes* _phaseTimes = nullptr;
    FramePhaseTimes* _timingFrame = nullptr;  // the record the running frame fills, null outside
    FramePhase _phase = FramePhase::Clock;
    double _phaseStart = 0;
};

// Charges the time of a scope to a phase of the current runtime's frame timing, then resumes the phase
// around it.
class PhaseScope {
public:
    explicit PhaseScope(FramePhase phase) {
        if (Runtime* runtime = Runtime::TryCurrent(); runtime && runtime->phaseTiming()) {
            _runtime = runtime;
            _outer = runtime->EnterPhase(phase);
        }
        // Outside a timed frame EnterPhase hands `phase` back, and handing it back again does nothing.
    }
    ~PhaseScope() {
        if (_runtime) _runtime->EnterPhase(_outer);
    }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    Runtime* _runtime = nullptr;
    FramePhase _outer = FramePhase::Clock;
};

// The current runtime's object operations, by their usual names.
inline void Destroy(Object& object) {
    Runtime::Current().Destroy(object);
}
inline void Destroy(Object* object) {
    if (object) Runtime::Current().Destroy(*object);
}
inline void DestroyImmediate(Object& object) {
    Runtime::Current().DestroyImmediate(object);
}
inline void DontDestroyOnLoad(GameObject& object) {
    Runtime::Current().MoveToPersistentScene(object);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectsOfType<T>(includeInactive);
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace Engine
