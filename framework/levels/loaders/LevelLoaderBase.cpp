// The kind-independent level loader: the choice of the next level, the virtual level index and the load
// routine.
#include "framework/levels/loaders/LevelLoaderBase.h"

#include <fmt/format.h>

#include <climits>
#include <exception>

#include "engine/core/Required.h"
#include "engine/data/Reflector.h"
#include "engine/services/Log.h"
#include "framework/core/components/RoutineHosts.h"
#include "framework/core/diagnostics/PossibleInfiniteLoopException.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/prefs/PrefsGateway.h"
#include "framework/events/EventBus.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/events/LevelLoadCompletedEvent.h"
#include "framework/levels/events/LevelLoadStartedEvent.h"

namespace Quillfen::Vessant::Common::LevelManagement::Loaders {

// Picks the level to load and runs the load as one coroutine. SmartLoad chooses between the first,
// next and reload requests; these settle an index and end in LoadLevelWithIndex, which brings it
// into range and starts LoadRoutine. The routine alone moves _currentLevelIndex, and it holds
// _isLoading from start to finish, so one load runs at a time. The virtual index is set at
// registration, which must come before the first load, and then grows by one with each load that
// is not a reload.
bool LevelLoaderBase::IsInRandomLevelMode() const {
    return _levelLoadMethodAfterCompletion == Loaders::LevelLoadMethodAfterCompletion::Randomized &&
           DidCompleteAtLeastOnce().HasValue() && DidCompleteAtLeastOnce().Value();
}

// This class only reads the three progress entries below. They are handed out by reference, so a
// caller that changes one changes the gateway's entry.
PrefsUtils::PrefsEntryInt& LevelLoaderBase::LastSuccessfulLevelIndex() {
    return Core::PrefsGateway::LevelManagement::LastSuccessfulLevelIndex();
}
PrefsUtils::PrefsEntryBool& LevelLoaderBase::DidCompleteAtLeastOnce() {
    return Core::PrefsGateway::LevelManagement::DidCompleteAtLeastOnce();
}
PrefsUtils::PrefsEntryInt& LevelLoaderBase::LastSuccessfulVirtualLevelIndex() {
    return Core::PrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex();
}

// LevelLoader::Init calls this once the module's own Init is done. The recovery reads
// _virtualLevelIndexPersistence, so that setting must have its final value by then.
void LevelLoaderBase::RegisterAndRecoverVirtualLevelIndex() {
    LevelServiceLocator::Instance()->RegisterActiveLoader(this);
    InitializeVirtualLevelIndex();
}

// Only the two settings are reflected. The indices and flags are state of the running session and
// start from their defaults.
void LevelLoaderBase::ReflectSettings(Engine::Reflector& r) {
    r.Field("LevelLoadMethodAfterCompletion", _levelLoadMethodAfterCompletion);
    r.Field("VirtualLevelIndexPersistence", _virtualLevelIndexPersistence);
}

// Each save replaces the one before, so just the state behind the latest accepted draw is kept.
void LevelLoaderBase::SaveRandomState(const Engine::RandomState& state) {
    _randomState.SetValue(Engine::Random::StateToJson(state));
}

void LevelLoaderBase::SmartLoad() {
    // Only the later decisions read the manager, so the first level loads even while none is registered.
    ProgressionManager* progressionManager = LevelServiceLocator::Instance()->ActiveProgressionManager();
    // The flag is set by LoadFirstLevel alone. A direct LoadLevelWithIndex leaves it false, so a
    // SmartLoad after it still takes this branch.
    if (!_hasFirstLevelOfTheSessionLoaded) {
        Engine::Log::Info(
            BaseLogPrefix() +
            ".SmartLoad: Calling LoadFirstLevel.\nBecause the first level of the session is not loaded "
            "yet.");
        LoadFirstLevel();
        return;
    }
    // Without a handled completion there is no success or fail to act on, so the call throws
    // instead of choosing between next and reload.
    if (!Engine::Required(progressionManager).DidHandleCompleteForCurrentLevel())
        throw Core::VessantCommonException(BaseLogPrefix() +
                                           ".SmartLoad: The first level of the session is already loaded, "
                                           "and the current level is not completed "
                                           "yet. Cannot decide what to do.\nWhen a level is presently "
                                           "loaded, you need to call HandleLevelComplete "
                                           "on the active ProgressionManager to declare the current level as "
                                           "completed before trying to load a new "
                                           "level.");
    if (progressionManager->WasLatestCompleteASuccess()) {
        Engine::Log::Info(
            BaseLogPrefix() +
            ".SmartLoad: Calling LoadNextLevel.\nBecause the first level of the session is already "
            "loaded before, and the current level was completed with a success.");
        LoadNextLevel();
    } else {
        Engine::Log::Info(
            BaseLogPrefix() +
            ".SmartLoad: Calling ReloadCurrentLevel.\nBecause the first level of the session is already "
            "loaded before, and the current level was completed with a fail.");
        ReloadCurrentLevel();
    }
}

void LevelLoaderBase::LoadFirstLevel() {
    if (_hasFirstLevelOfTheSessionLoaded)
        Engine::Log::Warning(
            BaseLogPrefix() +
            ": LoadFirstLevel is called, but first level has already loaded. Continuing anyway.");
    // Set before the request, whether or not it is accepted.
    _hasFirstLevelOfTheSessionLoaded = true;
    // The check must come before an index is chosen: GetLinearNextLevelIndex divides by the level
    // count, and the same check in LoadLevelWithIndex would come too late.
    if (RefuseWithoutLevels("LoadFirstLevel")) return;

    int index = 0;
    // Restoring the saved state first makes the draw repeat the last pick, so a player who left in
    // the middle of a random level gets it again. At the start of a session the current index is
    // -1 and rules out no draw.
    if (IsInRandomLevelMode()) {
        TryLoadRandomState();
        index = GetRandomLevelIndexExceptCurrent();
    } else if (LastSuccessfulLevelIndex().HasValue()) {
        // With 10 levels and no tutorials, a stored 4 gives 5 and a stored 9 wraps to 0.
        index = GetLinearNextLevelIndex(LastSuccessfulLevelIndex().Value());
    }
    // The explicit false keeps this from counting as a reload when the chosen index equals the
    // current one, so the virtual index still advances.
    LoadLevelWithIndex(index, false);
}

// With a single level every random draw would equal the current index and the search would end in
// the exception, hence the linear path. There index 0 follows itself, and the explicit false still
// moves the virtual index on, say from 3 to 4.
void LevelLoaderBase::LoadNextLevel() {
    if (RefuseWithoutLevels("LoadNextLevel")) return;
    // A single level is loaded again through the linear path, also in random order.
    if (IsInRandomLevelMode() && LevelCount() > 1)
        LoadLevelWithIndex(GetRandomLevelIndexExceptCurrent(), false);
    else
        LoadLevelWithIndex(GetLinearNextLevelIndex(_currentLevelIndex), false);
}

void LevelLoaderBase::LoadLevelWithIndex(int levelIndex, std::optional<bool> isReload) {
    // A refused request is dropped, not queued, and the caller learns of it only through the log
    // or IsLoading().
    if (_isLoading) {
        Engine::Log::Error(BaseLogPrefix() + ": Already loading a level! Ignoring load request.");
        return;
    }
    if (RefuseWithoutLevels("LoadLevelWithIndex")) return;

    const int levelCount = LevelCount();
    // Negative values need their own branch because % keeps the sign in C++: -1 % 5 is -1, still
    // no valid index.
    if (levelIndex < 0) {
        Engine::Log::Warning(
            fmt::format("{0}: Level index negative. Given: {1}. Assuming 0.", BaseLogPrefix(), levelIndex));
        levelIndex = 0;
    } else if (levelIndex > levelCount - 1) {
        Engine::Log::Warning(
            fmt::format("{0}: Level index too high. Given: {1} LevelCount: {2}. Applying modulo operator.",
                        BaseLogPrefix(), levelIndex, levelCount));
        // With 5 levels, index 7 becomes 2.
        levelIndex %= levelCount;
    }
    // Compared after the correction above: with 5 levels and level 2 current, a request for 7
    // counts as a reload. Before the first load the current index is -1, which no corrected index
    // can equal.
    const bool reload = isReload.value_or(levelIndex == _currentLevelIndex);
    // The host runs the routine up to its first wait inside this call, so IsLoading is already true and
    // LevelLoadStartedEvent delivered when we return.
    Utility::Extensions::StartCoroutineInGlobalSurrogate(LoadRoutine(levelIndex, reload));
}

// The parameters are copied into the coroutine's frame, but the loader is held only through this,
// so it must outlive the load.
Engine::Routine LevelLoaderBase::LoadRoutine(int levelIndexToLoad, bool isReload) {
    // Set before the started event goes out, so a listener that asks for another load is refused.
    _isLoading = true;
    KeepPreviousLevelRuntime();
    // Both indices are copied because the members change halfway through, while the two events
    // must report the same before and after values. A load at virtual index 7 reports 7 and 8, a
    // reload 7 and 7.
    const int previousLevelIndex = _currentLevelIndex;
    const int virtualLevelIndexBeforeLoad = _virtualCurrentLevelIndex;
    // A stored count at the largest int stays there instead of overflowing to a negative count.
    const int virtualLevelIndexAfterLoad =
        virtualLevelIndexBeforeLoad + (isReload || virtualLevelIndexBeforeLoad == INT_MAX ? 0 : 1);
    bool failed = false;
    std::string failure;
    try {
        // The reference is held across every wait below, so the record must stay in place until
        // the load ends.
        const Levels::ILevel& levelInDatabaseToLoad = Database().Item(levelIndexToLoad);
        // CurrentLevelIndex() still names the old level while this event is delivered; the new
        // index is in the event.
        EventBus::EventBus<Events::LevelLoadStartedEvent>::Emit(
            Sender(), Events::LevelLoadStartedEvent(previousLevelIndex, levelIndexToLoad, isReload,
                                                    virtualLevelIndexBeforeLoad, virtualLevelIndexAfterLoad));
        // The steps run from the next frame on: a load always spans frames, even when every step ends at
        // once, so a second request of the same frame meets the guard.
        co_await Engine::NextFrame();
        // Preparation runs while the previous level still stands.
        co_await PrepareLevel(levelIndexToLoad, levelInDatabaseToLoad);

        // The tests go from the loader's own wish, to whether a level was loaded at all, to
        // whether its handle still holds. The last one protects Unload, which uses the handle
        // directly. A dead handle is logged, and the load goes on.
        if (!NeedUnloadBeforeLoad()) {
            Engine::Log::Info(
                BaseLogPrefix() +
                ": Skipping unload because the loader specified it doesn't need an unload call.");
        } else if (previousLevelIndex < 0) {
            Engine::Log::Info(fmt::format("{0}: Skipping unload because {1} is {2}.", BaseLogPrefix(),
                                          "previousLevelIndex", previousLevelIndex));
        } else if (IsPreviousLevelRuntimeValid()) {
            // Reloads pass here too: the old copy is removed before the same level is loaded
            // again.
            co_await UnloadLevel(levelIndexToLoad, levelInDatabaseToLoad);
        } else {
            Engine::Log::Error(fmt::format("{0}: Skipping unload because {1} is {2}, but {3} is invalid!",
                                           BaseLogPrefix(), "previousLevelIndex", previousLevelIndex,
                                           "previousLevelRuntime"));
        }

        // The switch sits between unload and load. Unload still sees the old index, while code
        // that runs as the new level appears already sees its own. If the load step then fails,
        // the new indices stay, so ReloadCurrentLevel tries that same level again.
        _currentLevelIndex = levelIndexToLoad;
        _virtualCurrentLevelIndex = virtualLevelIndexAfterLoad;
        co_await LoadLevel(levelIndexToLoad, levelInDatabaseToLoad);
        // Cleanup comes after the load, so the template loader releases unused assets only once
        // the new copy exists.
        co_await CleanupLevel(levelIndexToLoad, levelInDatabaseToLoad);

        // Listeners run while IsLoading is still true.
        EventBus::EventBus<Events::LevelLoadCompletedEvent>::Emit(
            Sender(),
            Events::LevelLoadCompletedEvent(previousLevelIndex, levelIndexToLoad, isReload,
                                            virtualLevelIndexBeforeLoad, virtualLevelIndexAfterLoad));
    } catch (const std::exception& e) {
        failed = true;
        // The text is copied because it belongs to the exception, which is gone after this block.
        failure = e.what();
    }
    // A failed step ends the load without the completion event; clearing the guard lets later requests
    // through.
    if (failed) {
        Engine::Log::Error(
            fmt::format("{0}: Loading level {1} failed: {2}", BaseLogPrefix(), levelIndexToLoad, failure));
    }
    // Reached after success and failure alike. A load requested from a completion listener comes
    // before this line and is ignored.
    _isLoading = false;
}

// Steps forward from li and wraps at the end; -1 gives 0. With 5 levels, a tutorial at 0 and the
// list completed once, 4 leads past 0 to 1. A stored index beyond a shortened list also lands in
// range: 12 gives 13 % 5 = 3.
int LevelLoaderBase::GetLinearNextLevelIndex(int li) const {
    const int levelCount = LevelCount();
    for (int round = 0; round < MaxSearchRounds; ++round) {
        li = (li + 1) % levelCount;
        // Tutorials keep their place in the list until the first complete play-through.
        if (!DidCompleteAtLeastOnce().Value()) return li;
        if (Database().Item(li).LevelType() != Levels::LevelType::Tutorial) return li;
    }
    ThrowNoLoadableLevel();
}

// Draws until a level fits instead of listing the candidates. With 4 levels, a tutorial at 0 and
// level 2 current, only 1 and 3 are accepted.
int LevelLoaderBase::GetRandomLevelIndexExceptCurrent() {
    const int levelCount = LevelCount();
    for (int round = 0; round < MaxSearchRounds; ++round) {
        // The state before the accepted draw is saved: restoring it and drawing again gives the same level.
        const Engine::RandomState state = Engine::Random::State();
        // The draw is used directly as an index, so the upper bound has to be exclusive.
        const int draw = Engine::Random::Range(0, levelCount);
        if (draw != _currentLevelIndex && Database().Item(draw).LevelType() != Levels::LevelType::Tutorial) {
            // Saving the state from before a rejected draw would break the replay. If 2 is current
            // and the draws are 2 and then 5, a new session has no current level and would accept
            // the 2.
            SaveRandomState(state);
            return draw;
        }
    }
    ThrowNoLoadableLevel();
}

void LevelLoaderBase::ThrowNoLoadableLevel() const {
    // The exception's text names nothing; the line says which database leaves nothing to load.
    Engine::Log::Error(fmt::format(
        "{0}: No level of {1} can be loaded: every candidate is the current level or a Tutorial, which is "
        "skipped once the whole list has been completed.",
        BaseLogPrefix(), DatabaseName()));
    // The choice is made before LoadRoutine starts, so this reaches the caller of the load request
    // and _isLoading is untouched.
    throw Submodules::QuillfenFramework::Scripts::Core::PossibleInfiniteLoopException();
}

void LevelLoaderBase::InitializeVirtualLevelIndex() {
    constexpr std::string_view setting = "VirtualLevelIndexPersistence";
    if (_virtualLevelIndexPersistence == Loaders::VirtualLevelIndexPersistence::Volatile) {
        Engine::Log::Info(fmt::format("{0}: Skipping virtual level index recovery because {1} is {2}.",
                                      BaseLogPrefix(), setting,
                                      Engine::ToText(_virtualLevelIndexPersistence)));
        // -1 stands for no level yet: the first load that is not a reload makes it 0.
        _virtualCurrentLevelIndex = -1;
        return;
    }
    if (LastSuccessfulVirtualLevelIndex().HasValue()) {
        const int stored = LastSuccessfulVirtualLevelIndex().Value();
        Engine::Log::Info(
            fmt::format("{0}: Recovering virtual level index because {1} is {2} and found {3} of {4}.",
                        BaseLogPrefix(), setting, Engine::ToText(_virtualLevelIndexPersistence),
                        "LastSuccessfulVirtualLevelIndex", stored));
        // The stored value is taken as it is, and the first load adds one: a stored 7 becomes 8
        // when LoadFirstLevel runs.
        _virtualCurrentLevelIndex = stored;
    } else {
        Engine::Log::Info(fmt::format(
            "{0}: Skipping virtual level index recovery because {1} is {2}, but {3} does not have a value.",
            BaseLogPrefix(), setting, Engine::ToText(_virtualLevelIndexPersistence),
            "LastSuccessfulVirtualLevelIndex"));
        _virtualCurrentLevelIndex = -1;
    }
}

// LoadFirstLevel ignores the result, since the draw goes ahead with or without a restored state.
bool LevelLoaderBase::TryLoadRandomState() {
    if (!_randomState.HasValue()) return false;
    const std::string text = _randomState.Value().value_or("");
    const std::optional<Engine::RandomState> state = Engine::Random::StateFromJson(text);
    if (!state) {
        // A damaged text must not stop the game: the next draw starts from the generator as it is.
        Engine::Log::Warning(fmt::format(
            "{0}: Ignoring the stored random state because it cannot be read: {1}", BaseLogPrefix(), text));
        return false;
    }
    // The generator is shared, so any other code that draws from Engine::Random continues from
    // this state too.
    Engine::Random::SetState(*state);
    return true;
}

// Returns true when the request is refused, so callers can leave at once. The operation name
// serves only the log line.
bool LevelLoaderBase::RefuseWithoutLevels(std::string_view operation) const {
    if (LevelCount() > 0) return false;
    Engine::Log::Error(fmt::format("{0}: {1} is ignored because the level database holds no level.",
                                   BaseLogPrefix(), operation));
    return true;
}

}  // namespace Quillfen::Vessant::Common::LevelManagement::Loaders
