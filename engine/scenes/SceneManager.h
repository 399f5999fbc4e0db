// Loading and unloading scene files. A request made during a frame completes at the start of the next
// frame (frame step 2); a single-mode load replaces every loaded scene except the persistent one. The
// scene list is the ordered "scenes" of the project settings; the runtime loads its first entry at start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Text.h"
#include "engine/runtime/Subsystem.h"
#include "engine/scene/Scene.h"
#include "engine/scenes/AsyncOperation.h"

namespace Engine {

class SceneAsset;
class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };
enum class UnloadSceneOptions { None = 0, UnloadAllEmbeddedSceneObjects = 1 };

class SceneManager final : public Subsystem {
public:
    SceneManager();
    ~SceneManager() override;
    void LoadFirstScene() override;
    void BeginFrame() override;
    void Shutdown() override;

    static SceneManager& Current();

    // `scene` is a path relative to an asset root ("Scenes/Game"), or the name of a scene in the list.
    // The scene handle is valid at once (not loaded yet); a scene file with bad data raises
    // Engine::Exception here, a fault while building its objects is logged when the load runs.
    static void LoadScene(std::string_view scene, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(std::string_view scene, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Tears the scene's objects down (OnDisable, OnDestroy) at the start of the next frame.
    static AsyncOperation UnloadSceneAsync(Scene scene,
                                           UnloadSceneOptions options = UnloadSceneOptions::None);
    static AsyncOperation UnloadSceneAsync(std::string_view scene,
                                           UnloadSceneOptions options = UnloadSceneOptions::None);
    static AsyncOperation UnloadSceneAsync(int buildIndex,
                                           UnloadSceneOptions options = UnloadSceneOptions::None);

    static Scene GetActiveScene();
    // New objects go to the active scene; false for a scene that is not loaded.
    static bool SetActiveScene(Scene scene);
    // A loaded or loading scene by path, name or list position; an invalid handle when there is none.
    static Scene GetSceneByPath(std::string_view path);
    static Scene GetSceneByName(std::string_view name);
    static Scene GetSceneByBuildIndex(int buildIndex);
    // The loaded scenes (not the persistent one) in load order.
    static Scene GetSceneAt(int index);
    static int sceneCount();
    static int sceneCountInBuildSettings();
    // An empty loaded scene, made at once.
    static Scene CreateScene(std::string name);

    // Called after a load completes (objects awake) and before an unload tears objects down.
    MulticastDelegate<void(Scene, LoadSceneMode)>& sceneLoaded() { return _sceneLoaded; }
    MulticastDelegate<void(Scene)>& sceneUnloaded() { return _sceneUnloaded; }

private:
    struct Request {
        enum class Kind { Load, Unload } kind;
        Scene scene;
        LoadSceneMode mode;
        SceneAsset* file;
        AsyncOperation operation;
        bool async;
    };

    AsyncOperation RequestLoad(std::string_view scene, int buildIndex, LoadSceneMode mode, bool async);
    AsyncOperation RequestUnload(Scene scene);
    void Run(Request& request);
    void CompleteLoad(Request& request);
    // Scenes this manager made that are still loading, in request order.
    std::vector<Scene> Loading() const;

    std::vector<Request> _requests;
    std::vector<Scene> _created;
    MulticastDelegate<void(Scene, LoadSceneMode)> _sceneLoaded;
    MulticastDelegate<void(Scene)> _sceneUnloaded;
};

// The scene list of the project settings.
class SceneUtility {
public:
    // The path at a list position; empty when the position is outside the list.
    static std::string GetScenePathByBuildIndex(int buildIndex);
    // The list position of a path, or -1.
    static int GetBuildIndexByScenePath(std::string_view path);
};

}  // namespace Engine

ENGINE_ENUM(Engine::LoadSceneMode, Single, Additive)
ENGINE_ENUM(Engine::UnloadSceneOptions, None, UnloadAllEmbeddedSceneObjects)
