// The game state of the level-end screen: starts the confetti, holds the screen for 3 seconds of game
// time, then announces PlayerCompletedLevel and moves on to the success state.
#pragma once

#include "engine/core/Object.h"
#include "engine/runtime/Routine.h"
#include "framework/presentation/statemachine/State.h"
#include "game/core/PlayerCompletedLevel.h"

namespace Quillfen::Game {

class LevelEndState : public Vessant::StateMachine::State {
public:
    // How long the level-end screen is held, in seconds of game time.
    static constexpr float Duration = 3;

    // Listener of PlayerCompletedLevel, registered only while this state is current.
    void PlayerCompleted(const Engine::Object* sender, PlayerCompletedLevel e);
    virtual void SwitchSuccessState();

protected:
    void OnEnter() override;
    void OnExit() override;
    Engine::Routine LevelEndCoroutine();
};

}  // namespace Quillfen::Game
