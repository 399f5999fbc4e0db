// The game state while a level is played: opens the play screen, runs time at normal speed, announces the
// level start, and records the completion and moves on when the player reaches the level end.
#pragma once

#include "engine/core/Object.h"
#include "framework/presentation/statemachine/State.h"
#include "game/core/PlayerReachedLevelEnd.h"

namespace Quillfen::Game {

class PlayState : public Vessant::StateMachine::State {
public:
    // Listener of PlayerReachedLevelEnd, registered only while this state is current.
    void PlayerReachedLevelEnd(const Engine::Object* sender, ::Quillfen::Game::PlayerReachedLevelEnd e);
    virtual void SwitchLevelEndState();

protected:
    void OnEnter() override;
    void OnExit() override;
};

}  // namespace Quillfen::Game
