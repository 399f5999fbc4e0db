// The timed level-end screen.
#include "game/flow/LevelEndState.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/VisualEffects.h"
#include "framework/events/EventBus.h"
#include "framework/presentation/statemachine/StateMachine.h"
#include "game/ui/LevelEndMenu.h"

namespace Quillfen::Game {

// Holds the level-end screen for Duration seconds and then moves the state machine on. The step
// goes through the event bus: LevelEndCoroutine emits PlayerCompletedLevel, and this state's own
// listener, registered from OnEnter to OnExit, answers with the transition.
ENGINE_REGISTER_COMPONENT(LevelEndState, Engine::Behaviour);

namespace {
using CompletedBus = Vessant::Common::EventBus::EventBus<PlayerCompletedLevel>;
}

void LevelEndState::OnEnter() {
    UI::LevelEndMenu::Open();
    Engine::VisualEffects::Play(Engine::VisualEffect::Confetti);
    // Registered before the wait starts, so the event cannot be emitted with this listener still
    // missing.
    CompletedBus::AddListener({this, &LevelEndState::PlayerCompleted});
    StartRoutine(LevelEndCoroutine());
}

void LevelEndState::OnExit() {
    UI::LevelEndMenu::Close();
    CompletedBus::RemoveListener({this, &LevelEndState::PlayerCompleted});
}

Engine::Routine LevelEndState::LevelEndCoroutine() {
    co_await Engine::WaitSeconds(Duration);
    CompletedBus::Emit(this, PlayerCompletedLevel{});
}

// The sender is ignored, so the event moves the state on whoever emits it.
void LevelEndState::PlayerCompleted(const Engine::Object*, PlayerCompletedLevel) {
    SwitchSuccessState();
}

void LevelEndState::SwitchSuccessState() {
    StateMachine->TransitionToNextState();
}

}  // namespace Quillfen::Game
