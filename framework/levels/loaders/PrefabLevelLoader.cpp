// The template loader's steps: destroy the old copy, spawn the new one at the local origin, release assets.
#include "framework/levels/loaders/PrefabLevelLoader.h"

#include "engine/core/Required.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "framework/core/utility/TransformExtensions.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

Databases::PrefabLevelDatabase* PrefabLevelLoader::LevelDatabase() const {
    return Databases::PrefabLevelDatabase::Instance();
}

Engine::Routine PrefabLevelLoader::Unload(int, const Levels::PrefabLevel&) {
    Engine::Log::Info(FormattedLoaderTypeName() + ": Unloading " + _currentLevelRuntime->name());
    // The handle keeps naming the destroyed copy (and reports it absent) until Load replaces it.
    Engine::Destroy(*_currentLevelRuntime);
    co_return;
}

Engine::Routine PrefabLevelLoader::Load(int, const Levels::PrefabLevel& levelInDatabaseToLoad) {
    const Engine::Template& prefab = Engine::Required(levelInDatabaseToLoad.Prefab());
    Engine::Log::Info(FormattedLoaderTypeName() + ": Loading " + prefab.name());
    Engine::GameObject& copy = Engine::Instantiate(prefab);
    _currentLevelRuntime = Engine::Ref<Engine::GameObject>(copy);
    // The level sits at the origin of the running scene; its scale stays as authored.
    Utility::Extensions::ResetLocalPosRot(copy.transform());
    co_return;
}

Engine::Routine PrefabLevelLoader::Cleanup(int, const Levels::PrefabLevel&) {
    Engine::Log::Info(FormattedLoaderTypeName() + ": Cleaning up");
    Engine::Resources::UnloadUnusedAssets();
    co_return;
}

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders

// One registration: authored data names only the concrete loader, never its generic bases.
ENGINE_REGISTER_ASSET(Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader,
                      Quillfen::Vessant::Common::ModuleManagement::Module);
