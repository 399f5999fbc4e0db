// The kind-independent part of every level loader: which level comes next (first level of the run, next,
// reload, clamping and wrapping of indices, random order after the first complete play-through, tutorial
// skipping, the saved random state, the virtual level index) and the fixed order of a load's steps with the
// two load events. It sees levels only through ILevelDatabase and ILevel; LevelLoader adapts it to one
// level kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Routine.h"
#include "engine/services/Random.h"
#include "framework/core/prefs/PrefsEntries.h"
#include "framework/levels/databases/ILevelDatabase.h"
#include "framework/levels/loaders/ILevelLoader.h"

namespace Engine {
class Object;
class Reflector;
}  // namespace Engine

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

class LevelLoaderBase : public ILevelLoader {
public:
    // Key of the saved random generator state in the preferences store.
    static constexpr std::string_view RandomStateKey = "level_loader_random_state";
    // Bound of the searches for an acceptable next level before PossibleInfiniteLoopException.
    static constexpr int MaxSearchRounds = 499;

    Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const override {
        return _levelLoadMethodAfterCompletion;
    }
    Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const override {
        return _virtualLevelIndexPersistence;
    }
    bool IsLoading() const override { return _isLoading; }
    // Random order once the player completed the last level of the list, in this and every later run.
    bool IsInRandomLevelMode() const override;
    int VirtualCurrentLevelIndex() const override { return _virtualCurrentLevelIndex; }
    int CurrentLevelIndex() const override { return _currentLevelIndex; }
    bool HasFirstLevelOfTheSessionLoaded() const override { return _hasFirstLevelOfTheSessionLoaded; }

    void SmartLoad() override;
    void LoadFirstLevel() override;
    void ReloadCurrentLevel() override { LoadLevelWithIndex(_currentLevelIndex, true); }
    void LoadNextLevel() override;
    void LoadLevelWithIndex(int levelIndex, std::optional<bool> isReload = std::nullopt) override;

    static PrefsUtils::PrefsEntryInt& LastSuccessfulLevelIndex();
    static PrefsUtils::PrefsEntryBool& DidCompleteAtLeastOnce();
    static PrefsUtils::PrefsEntryInt& LastSuccessfulVirtualLevelIndex();

protected:
    LevelLoaderBase() = default;

    // Registers as the active loader (the locator must stand before the loader in the registry) and
    // recovers the virtual level index: the loader module's first pass.
    void RegisterAndRecoverVirtualLevelIndex();
    void ReflectSettings(Engine::Reflector& r);

    // "PrefabLevelLoader (base)"; every line of the generic loader starts with it.
    virtual const std::string& BaseLogPrefix() const = 0;
    // The loader's database; its records are the levels by index.
    virtual const Databases::ILevelDatabase& Database() const = 0;
    // The database's path, for messages.
    virtual std::string DatabaseName() const = 0;
    // The loader as the sender of its load events.
    virtual const Engine::Object* Sender() const = 0;
    // Whether the previous level must be removed before the next one is loaded.
    virtual bool NeedUnloadBeforeLoad() const = 0;
    // Keeps the handle of the loaded level at the start of a load, and later tells whether that handle is
    // still valid when the unload is due (one load runs at a time, so one kept handle is enough).
    virtual void KeepPreviousLevelRuntime() = 0;
    virtual bool IsPreviousLevelRuntimeValid() const = 0;
    // The steps of a load, in this order, for the index and record being loaded.
    virtual Engine::Routine PrepareLevel(int levelIndexToLoad,
                                         const Levels::ILevel& levelInDatabaseToLoad) = 0;
    virtual Engine::Routine UnloadLevel(int levelIndexToLoad,
                                        const Levels::ILevel& levelInDatabaseToLoad) = 0;
    virtual Engine::Routine LoadLevel(int levelIndexToLoad, const Levels::ILevel& levelInDatabaseToLoad) = 0;
    virtual Engine::Routine CleanupLevel(int levelIndexToLoad,
                                         const Levels::ILevel& levelInDatabaseToLoad) = 0;

private:
    Engine::Routine LoadRoutine(int levelIndexToLoad, bool isReload);
    int GetLinearNextLevelIndex(int li) const;
    int GetRandomLevelIndexExceptCurrent();
    // Logs which database has no level to load, then raises PossibleInfiniteLoopException.
    [[noreturn]] void ThrowNoLoadableLevel() const;
    void InitializeVirtualLevelIndex();
    void SaveRandomState(const Engine::RandomState& state);
    bool TryLoadRandomState();
    // Refuses a request while the database holds no level: the index arithmetic needs at least one record.
    bool RefuseWithoutLevels(std::string_view operation) const;
    int LevelCount() const { return Database().LevelCount(); }

    Loaders::LevelLoadMethodAfterCompletion _levelLoadMethodAfterCompletion =
        Loaders::LevelLoadMethodAfterCompletion::Randomized;
    Loaders::VirtualLevelIndexPersistence _virtualLevelIndexPersistence =
        Loaders::VirtualLevelIndexPersistence::Persistent;
    bool _isLoading = false;
    int _virtualCurrentLevelIndex = -1;
    int _currentLevelIndex = -1;
    bool _hasFirstLevelOfTheSessionLoaded = false;
    PrefsUtils::PrefsEntryString _randomState{std::string(RandomStateKey)};
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders
