// The loader of scene levels: loads the level's scene by path (beside the open scenes, or replacing them)
// and, in additive mode, unloads the previous level scene completely before the next is requested.
#pragma once

#include <string_view>

#include "engine/scene/Scene.h"
#include "engine/scenes/SceneManager.h"
#include "framework/levels/databases/SceneLevelDatabase.h"
#include "framework/levels/loaders/LevelLoader.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

class SceneLevelLoader final
    : public LevelLoader<SceneLevelLoader, Databases::SceneLevelDatabase, Levels::SceneLevel, Engine::Scene> {
public:
    static constexpr std::string_view TypeName = "SceneLevelLoader";
    static constexpr std::string_view MenuName = "Quillfen/SceneLevelLoader";

    Databases::SceneLevelDatabase* LevelDatabase() const override;
    // The current level's scene; an invalid handle before the first load.
    Engine::Scene CurrentLevelRuntime() const override { return _currentLevelRuntime; }
    // Single replaces every loaded scene; additive adds the level scene beside them.
    Engine::LoadSceneMode LevelSceneLoadMode() const { return _levelSceneLoadMode; }

    void Reflect(Engine::Reflector& r) override;

protected:
    void SetCurrentLevelRuntime(Engine::Scene runtimeLevel) override { _currentLevelRuntime = runtimeLevel; }
    // Additive: true; single: false; any other value raises Engine::ArgumentOutOfRangeError.
    bool NeedUnloadBeforeLoad() const override;
    Engine::Routine Unload(int levelIndexToLoad, const Levels::SceneLevel& levelInDatabaseToLoad) override;
    Engine::Routine Load(int levelIndexToLoad, const Levels::SceneLevel& levelInDatabaseToLoad) override;
    Engine::Routine Cleanup(int levelIndexToLoad, const Levels::SceneLevel& levelInDatabaseToLoad) override;
    bool IsRuntimeLevelValid(const Engine::Scene& runtimeLevel) const override {
        return runtimeLevel.IsValid();
    }

private:
    Engine::Scene _currentLevelRuntime;
    Engine::LoadSceneMode _levelSceneLoadMode = Engine::LoadSceneMode::Additive;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders
