// The analytics wrapper: start-up of the analytics service and the level progression reports.
#include "sdk/GameAnalyticsWrapper.h"

#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Reflector.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "framework/events/EventBus.h"
#include "sdk/services/AnalyticsService.h"

namespace Quillfen::SDK {

namespace {
using LevelStartEvent = Vessant::Common::LevelStartEvent;
using LevelCompletedEvent = Vessant::Common::LevelManagement::Events::LevelCompletedEvent;
using StartBus = Vessant::Common::EventBus::EventBus<LevelStartEvent>;
using CompletedBus = Vessant::Common::EventBus::EventBus<LevelCompletedEvent>;
}  // namespace

void GameAnalyticsWrapper::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("gameAnalyticsPrefab", gameAnalyticsPrefab);
    r.Field("enableInEditor", enableInEditor);
}

std::string GameAnalyticsWrapper::ProgressionName(int levelIndex) {
    // In 64 bits, so that the largest index still gets its successor; a negative number keeps its sign in
    // front of the three digits ("-004"), as a zero-padded decimal does.
    const std::int64_t number = static_cast<std::int64_t>(levelIndex) + 1;
    if (number < 0) return fmt::format("level_-{:03d}", -number);
    return fmt::format("level_{:03d}", number);
}

void GameAnalyticsWrapper::FireProgressionEvent(ProgressionStatus status, int levelIndex) {
    Services::AnalyticsService::Current().AddProgressionEvent(status, ProgressionName(levelIndex));
}

void GameAnalyticsWrapper::Awake() {
    GlobalSingleton::Awake();
    if (!IsAlive()) return;  // a duplicate, already removing itself
    if (Engine::Application::isEditor() && !enableInEditor) {
        Engine::Log::Info("GameAnalyticsWrapper: disabled in the editor; removing itself.");
        Engine::Destroy(gameObject());
        return;
    }
    if (!gameAnalyticsPrefab)
        throw Engine::NullReferenceError("GameAnalyticsWrapper: gameAnalyticsPrefab is not set.");
    Engine::Instantiate(*gameAnalyticsPrefab);
    Services::AnalyticsService::Current().Initialize();
}

void GameAnalyticsWrapper::OnEnable() {
    StartBus::AddListener({this, &GameAnalyticsWrapper::OnLevelStart});
    CompletedBus::AddListener({this, &GameAnalyticsWrapper::OnLevelCompleted});
}

void GameAnalyticsWrapper::OnDisable() {
    StartBus::RemoveListener({this, &GameAnalyticsWrapper::OnLevelStart});
    CompletedBus::RemoveListener({this, &GameAnalyticsWrapper::OnLevelCompleted});
    if (_uncompletedLevelIndex >= 0) {
        // Cleared first, so that the level is reported once even if reporting fails.
        const int index = _uncompletedLevelIndex;
        _uncompletedLevelIndex = -1;
        FireProgressionEvent(ProgressionStatus::Fail, index);
    }
}

void GameAnalyticsWrapper::OnLevelStart(const Engine::Object*, LevelStartEvent e) {
    _uncompletedLevelIndex = e.LevelIndex;
    FireProgressionEvent(ProgressionStatus::Start, e.LevelIndex);
}

void GameAnalyticsWrapper::OnLevelCompleted(const Engine::Object*, LevelCompletedEvent e) {
    _uncompletedLevelIndex = -1;
    FireProgressionEvent(e.IsSuccess() ? ProgressionStatus::Complete : ProgressionStatus::Fail,
                         e.LevelIndex());
}

ENGINE_REGISTER_COMPONENT(GameAnalyticsWrapper, Engine::Behaviour);

}  // namespace Quillfen::SDK
