// Progression bookkeeping: records that the loaded level was completed (success or failure, with a score),
// persists the progress that decides the next level after a restart, and emits LevelCompletedEvent.
#pragma once

#include <optional>
#include <string_view>

#include "framework/core/modules/SingletonModule.h"
#include "framework/levels/events/LevelLoadCompletedEvent.h"

namespace Quillfen::Vessant::Common::LevelManagement {

// The optional arguments of HandleLevelComplete, by name:
//   manager.HandleLevelComplete(true, 0, {.levelIndexOverride = 2});
struct LevelCompleteOptions {
    std::optional<int> levelIndexOverride = std::nullopt;
    std::optional<int> virtualLevelIndexOverride = std::nullopt;
    // Unset: on in a built application, off inside the editor.
    std::optional<bool> canPerformSafetyChecks = std::nullopt;
    bool canSetDidHandleCompleteForCurrentLevel = true;
    bool canSetLastSuccessfulLevelIndex = true;
    bool canSetLastSuccessfulVirtualLevelIndex = true;
    bool canSetDidCompleteAtLeastOnce = true;
    bool canSetWasLatestCompleteASuccess = true;
};

class ProgressionManager final : public ModuleManagement::SingletonModule<ProgressionManager> {
public:
    static constexpr std::string_view TypeName = "ProgressionManager";
    static constexpr std::string_view MenuName = "Quillfen/ProgressionManager";

    // A completion of the level now loaded has been recorded; cleared by every completed load.
    bool DidHandleCompleteForCurrentLevel() const { return _didHandleCompleteForCurrentLevel; }
    bool WasLatestCompleteASuccess() const { return _wasLatestCompleteASuccess; }
    // The store holds a last successful level index or the completed-once flag.
    static bool HasAnyProgressionData();

    // Records a completion of the current level (or of the overridden indices), persists a success and
    // emits LevelCompletedEvent. With safety checks on, a completion before the first level of the run,
    // or a second one of the same loaded level, is refused with a log line.
    void HandleLevelComplete(bool isSuccess, int score = 0, const LevelCompleteOptions& options = {});

    // Listener of LevelLoadCompletedEvent: a freshly loaded level (a reload too) has no completion yet.
    void OnLevelLoadComplete(const Engine::Object* sender, Events::LevelLoadCompletedEvent e);

    void Init() override;
    void InitSecondPass() override;

private:
    bool _didHandleCompleteForCurrentLevel = false;
    bool _wasLatestCompleteASuccess = false;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement
