// Entering and leaving play, and the completion at the level end.
#include "game/flow/PlayState.h"

#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "framework/events/EventBus.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/events/LevelStartEvent.h"
#include "framework/presentation/statemachine/StateMachine.h"
#include "game/ui/PlayMenu.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(PlayState, Engine::Behaviour);

namespace {
namespace Common = Vessant::Common;
using LevelEndBus = Common::EventBus::EventBus<::Quillfen::Game::PlayerReachedLevelEnd>;
}  // namespace

void PlayState::OnEnter() {
    UI::PlayMenu::Open();
    LevelEndBus::AddListener({this, &PlayState::PlayerReachedLevelEnd});
    // A level may have been left paused; play always runs at normal speed.
    Engine::Time::SetTimeScale(1);
    Common::EventBus::EventBus<Common::LevelStartEvent>::Emit(this, Common::LevelStartEvent::CurrentLevel());
}

void PlayState::OnExit() {
    UI::PlayMenu::Close();
    LevelEndBus::RemoveListener({this, &PlayState::PlayerReachedLevelEnd});
}

void PlayState::PlayerReachedLevelEnd(const Engine::Object*, ::Quillfen::Game::PlayerReachedLevelEnd) {
    // The level counts as completed the moment the player reaches the end, before the ranking is shown.
    Common::LevelManagement::ProgressionManager& progression = Common::LevelManagement::Required(
        Common::LevelManagement::LevelServiceLocator::Instance()->ActiveProgressionManager());
    progression.HandleLevelComplete(true, 0,
                                    {.levelIndexOverride = std::nullopt,
                                     .virtualLevelIndexOverride = std::nullopt,
                                     .canPerformSafetyChecks = std::nullopt,
                                     .canSetDidHandleCompleteForCurrentLevel = true,
                                     .canSetLastSuccessfulLevelIndex = true,
                                     .canSetLastSuccessfulVirtualLevelIndex = true,
                                     .canSetDidCompleteAtLeastOnce = true,
                                     .canSetWasLatestCompleteASuccess = true});
    SwitchLevelEndState();
}

void PlayState::SwitchLevelEndState() {
    StateMachine->TransitionToNextState();
}

}  // namespace Quillfen::Game
