// The scene loader's steps: unload the previous level scene and wait for it, request the next one by path,
// release assets.
#include "framework/levels/loaders/SceneLevelLoader.h"

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

Databases::SceneLevelDatabase* SceneLevelLoader::LevelDatabase() const {
    return Databases::SceneLevelDatabase::Instance();
}

void SceneLevelLoader::Reflect(Engine::Reflector& r) {
    LevelLoader::Reflect(r);
    r.Field("LevelSceneLoadMode", _levelSceneLoadMode);
}

bool SceneLevelLoader::NeedUnloadBeforeLoad() const {
    switch (_levelSceneLoadMode) {
        case Engine::LoadSceneMode::Additive:
            return true;
        case Engine::LoadSceneMode::Single:
            return false;
    }
    throw Engine::ArgumentOutOfRangeError(fmt::format(
        "Specified argument was out of the range of valid values. (Parameter 'LevelSceneLoadMode', "
        "actual value {0})",
        static_cast<int>(_levelSceneLoadMode)));
}

Engine::Routine SceneLevelLoader::Unload(int, const Levels::SceneLevel&) {
    Engine::Log::Info(FormattedLoaderTypeName() + ": Unloading " + _currentLevelRuntime.path());
    co_await Engine::SceneManager::UnloadSceneAsync(
        _currentLevelRuntime, Engine::UnloadSceneOptions::UnloadAllEmbeddedSceneObjects);
}

Engine::Routine SceneLevelLoader::Load(int, const Levels::SceneLevel& levelInDatabaseToLoad) {
    const std::string& path = levelInDatabaseToLoad.SceneReference().ScenePath();
    Engine::Log::Info(FormattedLoaderTypeName() + ": Loading " + path);
    // The request completes on the scene manager's schedule; the step does not wait for it, and the active
    // scene stays as it is.
    Engine::SceneManager::LoadSceneAsync(path, _levelSceneLoadMode);
    _currentLevelRuntime = Engine::SceneManager::GetSceneByPath(path);
    co_return;
}

Engine::Routine SceneLevelLoader::Cleanup(int, const Levels::SceneLevel&) {
    Engine::Log::Info(FormattedLoaderTypeName() + ": Cleaning up");
    Engine::Resources::UnloadUnusedAssets();
    co_return;
}

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders

// One registration: authored data names only the concrete loader, never its generic bases.
ENGINE_REGISTER_ASSET(Quillfen::Vessant::Common::LevelManagement::Loaders::SceneLevelLoader,
                      Quillfen::Vessant::Common::ModuleManagement::Module);
