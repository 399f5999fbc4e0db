// Progression bookkeeping: completion records, persisted progress and the completion event.
#include "framework/levels/ProgressionManager.h"

#include <fmt/format.h>

#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "framework/core/prefs/PrefsGateway.h"
#include "framework/events/EventBus.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/events/LevelCompletedEvent.h"

namespace Quillfen::Vessant::Common::LevelManagement {

namespace {
using Progress = Core::PrefsGateway::LevelManagement;
}  // namespace

// Either value is enough, as the options of HandleLevelComplete can switch off one write and keep
// the other. Failed completions write neither.
bool ProgressionManager::HasAnyProgressionData() {
    return Progress::LastSuccessfulLevelIndex().HasValue() || Progress::DidCompleteAtLeastOnce().HasValue();
}

void ProgressionManager::Init() {
    SingletonModule<ProgressionManager>::Init();
    // Registers in the first pass, so the locator must already be reachable through Instance() at
    // this point.
    LevelServiceLocator::Instance()->RegisterActiveProgressionManager(this);
}

void ProgressionManager::InitSecondPass() {
    SingletonModule<ProgressionManager>::InitSecondPass();
    // Never removed: the manager lives for the whole run.
    EventBus::EventBus<Events::LevelLoadCompletedEvent>::AddListener(
        {this, &ProgressionManager::OnLevelLoadComplete});
}

void ProgressionManager::OnLevelLoadComplete(const Engine::Object*, Events::LevelLoadCompletedEvent) {
    // Without this reset the repeat check in HandleLevelComplete would refuse a replayed level.
    _didHandleCompleteForCurrentLevel = false;
}

// The checks run before any change, so a refused call leaves flags, stored progress and listeners
// untouched.
void ProgressionManager::HandleLevelComplete(bool isSuccess, int score, const LevelCompleteOptions& options) {
    LevelServiceLocator& locator = *LevelServiceLocator::Instance();
    Loaders::ILevelLoader& loader = Required(locator.ActiveLoader());

    const bool safetyChecks = options.canPerformSafetyChecks.value_or(!Engine::Application::isEditor());
    if (safetyChecks) {
        if (!loader.HasFirstLevelOfTheSessionLoaded()) {
            Engine::Log::Error("ProgressionManager: Cannot handle level complete, no levels are loaded yet!");
            return;
        }
        if (_didHandleCompleteForCurrentLevel) {
            Engine::Log::Warning(fmt::format("{0}: Complete of level {1} already handled! Ignoring.",
                                             "ProgressionManager", loader.CurrentLevelIndex()));
            return;
        }
    }

    // Set for failures too, unlike the stored progress below.
    if (options.canSetWasLatestCompleteASuccess) _wasLatestCompleteASuccess = isSuccess;

    // The two overrides are independent: with only levelIndexOverride = 2 while the loader's
    // virtual index is 7, the completion is recorded as 2 and 7.
    const int levelIndex = options.levelIndexOverride.value_or(loader.CurrentLevelIndex());
    const int virtualLevelIndex =
        options.virtualLevelIndexOverride.value_or(loader.VirtualCurrentLevelIndex());

    // Completing another level through an override leaves the flag alone: with level 5 loaded and
    // an override of 2, level 5 can still be completed afterwards.
    if (options.canSetDidHandleCompleteForCurrentLevel && levelIndex == loader.CurrentLevelIndex())
        _didHandleCompleteForCurrentLevel = true;

    if (isSuccess) {
        // One commit: a crash never leaves the level index of this win beside the virtual index of the last.
        Engine::Prefs::Batch progress;
        if (options.canSetLastSuccessfulLevelIndex) Progress::LastSuccessfulLevelIndex().SetValue(levelIndex);
        if (options.canSetLastSuccessfulVirtualLevelIndex)
            Progress::LastSuccessfulVirtualLevelIndex().SetValue(virtualLevelIndex);
        // Compares the database index, not the virtual one: with 10 levels, only index 9 sets the
        // flag. The database is required only while this option is on, and the flag is never set
        // back to false here.
        if (options.canSetDidCompleteAtLeastOnce &&
            levelIndex == Required(locator.ActiveDatabase()).LevelCount() - 1)
            Progress::DidCompleteAtLeastOnce().SetValue(true);
    }

    // Emitted last, because listeners run inside this call and may read the flags and stored
    // progress of this completion.
    EventBus::EventBus<Events::LevelCompletedEvent>::Emit(
        this, Events::LevelCompletedEvent(levelIndex, virtualLevelIndex, isSuccess, score));
}

}  // namespace Quillfen::Vessant::Common::LevelManagement

namespace MM = Quillfen::Vessant::Common::ModuleManagement;
using Quillfen::Vessant::Common::LevelManagement::ProgressionManager;
ENGINE_REGISTER_ASSET(MM::SingletonModule<ProgressionManager>, MM::Module);
ENGINE_REGISTER_ASSET(ProgressionManager, MM::SingletonModule<ProgressionManager>);
