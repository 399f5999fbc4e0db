// The generic level loader: which level comes next (first level of the run, next, reload, clamping and
// wrapping of indices, random order after the first complete play-through, tutorial skipping, the saved
// random state, the virtual level index) and the fixed order of a load's steps with the two load events.
// A concrete loader supplies its database, the handle of the loaded level and the kind-specific steps.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/runtime/Routine.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "framework/core/components/RoutineHosts.h"
#include "framework/core/diagnostics/PossibleInfiniteLoopException.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/modules/SingletonModule.h"
#include "framework/core/prefs/PrefsEntries.h"
#include "framework/core/prefs/PrefsGateway.h"
#include "framework/core/utility/FormattedName.h"
#include "framework/events/EventBus.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/databases/LevelDatabase.h"
#include "framework/levels/events/LevelLoadCompletedEvent.h"
#include "framework/levels/events/LevelLoadStartedEvent.h"
#include "framework/levels/loaders/ILevelLoader.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

template <typename TLoader, typename TDatabase, typename TLevelInDatabase, typename TLevelRuntime>
class LevelLoader : public ModuleManagement::SingletonModule<TLoader>, public ILevelLoader {
    static_assert(std::is_base_of_v<Databases::LevelDatabase<TDatabase, TLevelInDatabase>, TDatabase>);

public:
    // Key of the saved random generator state in the preferences store.
    static constexpr std::string_view RandomStateKey = "level_loader_random_state";
    // Bound of the searches for an acceptable next level before PossibleInfiniteLoopException.
    static constexpr int MaxSearchRounds = 499;

    // "PrefabLevelLoader"; the concrete steps start their lines with it.
    static const std::string& FormattedLoaderTypeName() {
        static const std::string name = Utility::Utils::GetFormattedName<TLoader>();
        return name;
    }
    // "PrefabLevelLoader (base)"; every line of this generic base starts with it.
    static const std::string& FormattedBaseLogPrefix() {
        static const std::string prefix = FormattedLoaderTypeName() + " (base)";
        return prefix;
    }

    Loaders::LevelLoadMethodAfterCompletion LevelLoadMethodAfterCompletion() const override {
        return _levelLoadMethodAfterCompletion;
    }
    Loaders::VirtualLevelIndexPersistence VirtualLevelIndexPersistence() const override {
        return _virtualLevelIndexPersistence;
    }
    bool IsLoading() const override { return _isLoading; }
    // Random order once the player completed the last level of the list, in this and every later run.
    bool IsInRandomLevelMode() const override {
        return _levelLoadMethodAfterCompletion == Loaders::LevelLoadMethodAfterCompletion::Randomized &&
               DidCompleteAtLeastOnce().HasValue() && DidCompleteAtLeastOnce().Value();
    }
    int VirtualCurrentLevelIndex() const override { return _virtualCurrentLevelIndex; }
    int CurrentLevelIndex() const override { return _currentLevelIndex; }
    bool HasFirstLevelOfTheSessionLoaded() const override { return _hasFirstLevelOfTheSessionLoaded; }

    void SmartLoad() override;
    void LoadFirstLevel() override;
    void ReloadCurrentLevel() override { LoadLevelWithIndex(_currentLevelIndex, true); }
    void LoadNextLevel() override;
    void LoadLevelWithIndex(int levelIndex, std::optional<bool> isReload = std::nullopt) override;

    // The loader's own database.
    virtual TDatabase* LevelDatabase() const = 0;
    virtual TLevelRuntime CurrentLevelRuntime() const = 0;
    const TLevelInDatabase& CurrentLevelInDatabase() const {
        return LevelDatabase()->GetLevelWithIndex(_currentLevelIndex);
    }

    static PrefsUtils::PrefsEntryInt& LastSuccessfulLevelIndex() {
        return Core::PrefsGateway::LevelManagement::LastSuccessfulLevelIndex();
    }
    static PrefsUtils::PrefsEntryBool& DidCompleteAtLeastOnce() {
        return Core::PrefsGateway::LevelManagement::DidCompleteAtLeastOnce();
    }
    static PrefsUtils::PrefsEntryInt& LastSuccessfulVirtualLevelIndex() {
        return Core::PrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex();
    }

    // First pass: registers as the active loader (the locator must stand before it in the registry) and
    // recovers the virtual level index.
    void Init() override {
        ModuleManagement::SingletonModule<TLoader>::Init();
        LevelServiceLocator::Instance()->RegisterActiveLoader(this);
        InitializeVirtualLevelIndex();
    }

    void Reflect(Engine::Reflector& r) override {
        r.Field("LevelLoadMethodAfterCompletion", _levelLoadMethodAfterCompletion);
        r.Field("VirtualLevelIndexPersistence", _virtualLevelIndexPersistence);
    }

protected:
    virtual void SetCurrentLevelRuntime(TLevelRuntime runtimeLevel) = 0;
    // Whether the previous level must be removed before the next one is loaded.
    virtual bool NeedUnloadBeforeLoad() const = 0;

    // The steps of a load, in this order. Each receives the index and record being loaded; Unload finds the
    // level to remove through CurrentLevelRuntime(). The base's steps end at once.
    virtual Engine::Routine Prepare(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual Engine::Routine Unload(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual Engine::Routine Load(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual Engine::Routine Cleanup(int levelIndexToLoad, const TLevelInDatabase& levelInDatabaseToLoad) {
        co_return;
    }
    virtual bool IsRuntimeLevelValid(const TLevelRuntime& runtimeLevel) const = 0;

private:
    Engine::Routine LoadRoutine(int levelIndexToLoad, bool isReload);
    int GetLinearNextLevelIndex(int li) const;
    int GetRandomLevelIndexExceptCurrent();
    // Logs which database has no level to load, then raises PossibleInfiniteLoopException.
    [[noreturn]] void ThrowNoLoadableLevel() const;
    void InitializeVirtualLevelIndex();
    void SaveRandomState(const Engine::RandomState& state) {
        _randomState.SetValue(Engine::Random::StateToJson(state));
    }
    bool TryLoadRandomState();
    // Refuses a request while the database holds no level: the index arithmetic needs at least one record.
    bool RefuseWithoutLevels(std::string_view operation) const;
    int LevelCount() const { return LevelDatabase()->LevelCount(); }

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

#include "framework/levels/loaders/LevelLoaderImpl.h"
