// The loader of template levels: spawns one copy of the level's object template into the running scene
// and destroys it again before the next level.
#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "framework/levels/databases/PrefabLevelDatabase.h"
#include "framework/levels/loaders/LevelLoader.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

class PrefabLevelLoader final : public LevelLoader<PrefabLevelLoader, Databases::PrefabLevelDatabase,
                                                   Levels::PrefabLevel, Engine::Ref<Engine::GameObject>> {
public:
    static constexpr std::string_view TypeName = "PrefabLevelLoader";
    static constexpr std::string_view MenuName = "Quillfen/PrefabLevelLoader";

    Databases::PrefabLevelDatabase* LevelDatabase() const override;
    // The spawned copy of the current level; empty before the first load.
    Engine::Ref<Engine::GameObject> CurrentLevelRuntime() const override { return _currentLevelRuntime; }

protected:
    void SetCurrentLevelRuntime(Engine::Ref<Engine::GameObject> runtimeLevel) override {
        _currentLevelRuntime = std::move(runtimeLevel);
    }
    bool NeedUnloadBeforeLoad() const override { return true; }
    Engine::Routine Unload(int levelIndexToLoad, const Levels::PrefabLevel& levelInDatabaseToLoad) override;
    Engine::Routine Load(int levelIndexToLoad, const Levels::PrefabLevel& levelInDatabaseToLoad) override;
    Engine::Routine Cleanup(int levelIndexToLoad, const Levels::PrefabLevel& levelInDatabaseToLoad) override;
    bool IsRuntimeLevelValid(const Engine::Ref<Engine::GameObject>& runtimeLevel) const override {
        return static_cast<bool>(runtimeLevel);
    }

private:
    Engine::Ref<Engine::GameObject> _currentLevelRuntime;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders
