// Starts the analytics service and reports level progression to it: Start when a level starts, Complete
// or Fail when it is completed, and Fail for a level started and left without completion (the wrapper
// disabled or the application quitting). One for the whole run.
#pragma once

#include <string>

#include "framework/core/components/GlobalSingleton.h"
#include "framework/levels/events/LevelCompletedEvent.h"
#include "framework/levels/events/LevelStartEvent.h"
#include "sdk/services/ProgressionStatus.h"

namespace Engine {
class Template;
}

namespace Quillfen::SDK {

class GameAnalyticsWrapper : public Vessant::Common::Utility::GlobalSingleton<GameAnalyticsWrapper> {
public:
    using ProgressionStatus = Services::ProgressionStatus;

    // Authored: the template of the analytics service's own component, spawned before initialisation.
    Engine::Template* gameAnalyticsPrefab = nullptr;
    // Authored: whether the wrapper works when the game runs inside the authoring editor.
    bool enableInEditor = false;

    void Reflect(Engine::Reflector& r) override;

    // "level_" and the 1-based level number in at least three digits: 0 gives "level_001".
    static std::string ProgressionName(int levelIndex);
    // Sends a progression event with `status` and the progression name of `levelIndex`.
    void FireProgressionEvent(ProgressionStatus status, int levelIndex);

    void OnLevelStart(const Engine::Object* sender, Vessant::Common::LevelStartEvent e);
    void OnLevelCompleted(const Engine::Object* sender,
                          Vessant::Common::LevelManagement::Events::LevelCompletedEvent e);

    // The level started and not yet completed, -1 when none.
    int UncompletedLevelIndex() const { return _uncompletedLevelIndex; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _uncompletedLevelIndex = -1;
};

}  // namespace Quillfen::SDK
