/*
 * Queues scene loads and unloads and runs them in order at the start of a frame. RequestLoad
 * resolves the scene and creates it empty at once, so an unknown name throws at the call and the
 * waiting scene can already be found. When its turn comes, CompleteLoad unloads the other scenes
 * for a Single load, creates the objects from the scene file, raises the event and completes the
 * operation. The static functions work on the manager of the current runtime.
 */
#include "engine/scenes/SceneManager.h"

#include <algorithm>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/PathContext.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Engine {

ENGINE_REGISTER_SUBSYSTEM(SceneManager, SubsystemRank::SceneManager)

namespace {

// "Levels/Forest" gives "Forest"; a path without a slash comes back whole.
std::string StemOf(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

struct Resolved {
    std::string path;
    int buildIndex;
    SceneAsset* file;
};

// Tries an exact path in the scene list, then an asset at that path, then the last part of each
// listed path. With "Levels/Town" and "Levels/Forest" listed, "Forest" gives index 1, unless an
// asset has the path "Forest": that one wins and keeps index -1. Throws when nothing fits, so
// `file` is never null in a result.
Resolved Resolve(std::string_view scene) {
    const auto& list = ProjectSettings::Current().scenes;
    auto& database = AssetDatabase::Current();
    Resolved resolved{std::string(scene), SceneUtility::GetBuildIndexByScenePath(scene), nullptr};
    const bool isPath = AssetPathProblem(scene).empty();
    if (resolved.buildIndex < 0 && !(isPath && database.Find(scene))) {
        for (size_t i = 0; i < list.size(); ++i)
            if (StemOf(list[i]) == scene) {
                resolved = {list[i], static_cast<int>(i), nullptr};
                break;
            }
    }
    if (auto problem = AssetPathProblem(resolved.path); !problem.empty())
        throw Exception("Scene \"" + std::string(scene) + "\" couldn't be loaded: " + problem);
    Asset* asset = database.Find(resolved.path);
    if (!asset)
        throw Exception(
            "Scene \"" + std::string(scene) +
            "\" couldn't be loaded: no scene file at that path and no scene of that name in the scene list");
    resolved.file = dynamic_cast<SceneAsset*>(asset);
    if (!resolved.file)
        throw Exception("Scene \"" + std::string(scene) + "\" couldn't be loaded: " + resolved.path +
                        ".json is a " + asset->TypeName() + ", not a scene file");
    return resolved;
}

// Returns a copy without the persistent scene, so callers can unload scenes while they walk it.
std::vector<Scene> LoadedScenes() {
    Runtime& runtime = Runtime::Current();
    std::vector<Scene> scenes = runtime.loadedScenes();
    std::erase(scenes, runtime.persistentScene());
    return scenes;
}

}  // namespace

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Current() {
    return Runtime::Current().Get<SceneManager>();
}

void SceneManager::LoadFirstScene() {
    const auto& list = ProjectSettings::Current().scenes;
    if (list.empty()) return;
    RequestLoad(list.front(), 0, LoadSceneMode::Single, false);
    // RequestLoad appends, so the last request is the one just made. It is run here directly
    // instead of waiting for BeginFrame.
    Request request = std::move(_requests.back());
    _requests.pop_back();
    Run(request);
}

void SceneManager::BeginFrame() {
    if (_requests.empty()) return;
    // The queue is emptied first, so requests made while these run wait for the next frame and
    // cannot disturb the loop.
    std::vector<Request> batch = std::move(_requests);
    _requests.clear();
    size_t done = 0;
    // If A runs, B may not activate and C follows, the loop stops with done = 1. B and C go back
    // to the front, before a D that was requested while A ran.
    for (; done < batch.size(); ++done) {
        Request& request = batch[done];
        if (request.async && request.kind == Request::Kind::Load &&
            !request.operation.allowSceneActivation()) {
            request.operation.SetProgress(0.9f);
            break;
        }
        Run(request);
    }
    // Requests held back by a load waiting for activation stay ahead of the ones made meanwhile.
    _requests.insert(_requests.begin(), std::make_move_iterator(batch.begin() + static_cast<long>(done)),
                     std::make_move_iterator(batch.end()));
}

void SceneManager::Shutdown() {
    // Dropped requests are not completed, so their callbacks don't run.
    _requests.clear();
    _created.clear();
}

// A buildIndex of 0 or more decides the scene, and `scene` is then ignored; -1 selects by path or
// name.
AsyncOperation SceneManager::RequestLoad(std::string_view scene, int buildIndex, LoadSceneMode mode,
                                         bool async) {
    Resolved resolved =
        buildIndex >= 0 ? Resolve(SceneUtility::GetScenePathByBuildIndex(buildIndex)) : Resolve(scene);
    Runtime& runtime = Runtime::Current();
    Scene created = runtime.CreateScene(StemOf(resolved.path), resolved.path, resolved.buildIndex);
    // Stays false until CompleteLoad; Loading() finds waiting scenes by this flag.
    created.Data()->isLoaded = false;
    resolved.file->AddScene(created.handle());
    // Finished and unloaded scenes are dropped only here, at the next load request, which is why
    // Loading() filters them too.
    std::erase_if(_created, [](Scene s) { return !s.IsValid() || s.isLoaded(); });
    _created.push_back(created);
    AsyncOperation operation;
    // The request's copy of the operation shares its state with the returned one, so the caller
    // sees its progress and completion.
    _requests.push_back({Request::Kind::Load, created, mode, resolved.file, operation, async});
    return operation;
}

AsyncOperation SceneManager::RequestUnload(Scene scene) {
    Runtime& runtime = Runtime::Current();
    if (!scene.IsValid() || scene == runtime.persistentScene()) throw Exception("Scene to unload is invalid");
    AsyncOperation operation;
    // Run reads neither the mode nor the file of an unload; they only fill the fields.
    _requests.push_back({Request::Kind::Unload, scene, LoadSceneMode::Single, nullptr, operation, true});
    return operation;
}

void SceneManager::Run(Request& request) {
    Runtime& runtime = Runtime::Current();
    if (request.kind == Request::Kind::Unload) {
        // An earlier request, such as a Single load, may have unloaded the scene already. The
        // event is then skipped, but the operation still completes so that nobody waits forever.
        if (request.scene.IsValid()) {
            // Raised before the unload, while listeners can still read the scene's name and
            // objects.
            _sceneUnloaded.Invoke(request.scene);
            runtime.UnloadScene(request.scene);
        }
        request.operation.Complete();
        return;
    }
    CompleteLoad(request);
}

void SceneManager::CompleteLoad(Request& request) {
    Runtime& runtime = Runtime::Current();
    SceneData* data = request.scene.Data();
    if (!data) {  // unloaded before it finished loading
        request.operation.Complete();
        return;
    }
    if (request.mode == LoadSceneMode::Single) {
        for (Scene scene : LoadedScenes()) {
            // The list was copied before the loop, so a scene in it may have been unloaded since.
            if (scene == request.scene || !scene.IsValid()) continue;
            _sceneUnloaded.Invoke(scene);
            runtime.UnloadScene(scene);
        }
    }
    // The scene counts as loaded, and for a Single load is made active, before its objects are
    // created, so code that runs during their creation finds it in that state.
    data->isLoaded = true;
    if (request.mode == LoadSceneMode::Single) runtime.SetActiveScene(request.scene);
    try {
        InstantiateScene(*request.file, request.scene);
    } catch (const std::exception& e) {
        // Nothing of the scene was left behind; the scene itself goes too.
        Log::Error("Scene \"{}\" couldn't be loaded: {}", request.scene.path(), e.what());
        runtime.UnloadScene(request.scene);
        // Completes after a failure too, so waiting routines go on; the loaded event is not
        // raised. An operation that is done therefore does not prove that the scene exists.
        request.operation.Complete();
        return;
    }
    // Listeners of the event run before the operation's own callbacks.
    _sceneLoaded.Invoke(request.scene, request.mode);
    request.operation.Complete();
}

std::vector<Scene> SceneManager::Loading() const {
    std::vector<Scene> loading;
    for (Scene scene : _created)
        if (scene.IsValid() && !scene.isLoaded()) loading.push_back(scene);
    return loading;
}

void SceneManager::LoadScene(std::string_view scene, LoadSceneMode mode) {
    Current().RequestLoad(scene, -1, mode, false);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    // Checked here because RequestLoad would take a negative index as a request by name, and the
    // message can give the index.
    if (SceneUtility::GetScenePathByBuildIndex(buildIndex).empty())
        throw Exception("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: the scene list has no such position");
    Current().RequestLoad({}, buildIndex, mode, false);
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view scene, LoadSceneMode mode) {
    return Current().RequestLoad(scene, -1, mode, true);
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (SceneUtility::GetScenePathByBuildIndex(buildIndex).empty())
        throw Exception("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: the scene list has no such position");
    return Current().RequestLoad({}, buildIndex, mode, true);
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene scene, UnloadSceneOptions) {
    return Current().RequestUnload(scene);
}

// A path match wins over a name match. If neither is found, the invalid scene makes RequestUnload
// throw.
AsyncOperation SceneManager::UnloadSceneAsync(std::string_view scene, UnloadSceneOptions options) {
    Scene found = GetSceneByPath(scene);
    if (!found.IsValid()) found = GetSceneByName(scene);
    return UnloadSceneAsync(found, options);
}

AsyncOperation SceneManager::UnloadSceneAsync(int buildIndex, UnloadSceneOptions options) {
    return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex), options);
}

Scene SceneManager::GetActiveScene() {
    return Runtime::Current().activeScene();
}

bool SceneManager::SetActiveScene(Scene scene) {
    return Runtime::Current().SetActiveScene(scene);
}

Scene SceneManager::GetSceneByPath(std::string_view path) {
    if (path.empty()) return {};
    for (Scene scene : LoadedScenes())
        if (scene.path() == path) return scene;
    // Scenes still waiting to load come second, so during a reload the path gives the copy that is
    // already loaded.
    for (Scene scene : Current().Loading())
        if (scene.path() == path) return scene;
    return {};
}

// Names need not be unique; the first match is returned.
Scene SceneManager::GetSceneByName(std::string_view name) {
    for (Scene scene : LoadedScenes())
        if (scene.name() == name) return scene;
    for (Scene scene : Current().Loading())
        if (scene.name() == name) return scene;
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    // Scenes outside the scene list have index -1, so a search for it would return an arbitrary
    // one of them.
    if (buildIndex < 0) return {};
    for (Scene scene : LoadedScenes())
        if (scene.buildIndex() == buildIndex) return scene;
    for (Scene scene : Current().Loading())
        if (scene.buildIndex() == buildIndex) return scene;
    return {};
}

// Valid indices run from 0 to sceneCount() - 1. They shift as scenes come and go, so an index
// should not be kept.
Scene SceneManager::GetSceneAt(int index) {
    auto scenes = LoadedScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size()))
        throw ArgumentOutOfRangeError("Index " + std::to_string(index) + " is outside the loaded scenes");
    return scenes[index];
}

int SceneManager::sceneCount() {
    return static_cast<int>(LoadedScenes().size());
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(ProjectSettings::Current().scenes.size());
}

Scene SceneManager::CreateScene(std::string name) {
    return Runtime::Current().CreateScene(std::move(name));
}

std::string SceneUtility::GetScenePathByBuildIndex(int buildIndex) {
    const auto& list = ProjectSettings::Current().scenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[buildIndex];
}

// Compares the whole path; if the list holds it twice, the first position counts.
int SceneUtility::GetBuildIndexByScenePath(std::string_view path) {
    const auto& list = ProjectSettings::Current().scenes;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == path) return static_cast<int>(i);
    return -1;
}

}  // namespace Engine
