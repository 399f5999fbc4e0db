// A wooden log, the game's currency: lies free until a stack picks it up, and removes itself when nobody
// has picked it up within its destroy time.
#pragma once

#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"

namespace Quillfen::Game {

class WoodenLog : public Engine::Behaviour {
public:
    // Set while a stack carries the log.
    bool _isCollected = false;

    void Reflect(Engine::Reflector& r) override;
    void Start() override;

    // Marks the log carried; it no longer expires.
    void MarkCollected();
    // Marks the log free again (thrown off a stack) and gives it a full destroy time from now.
    void Release();

    float DestroyTime() const { return _destroyTime; }

protected:
    Engine::Routine DestroyCoroutine();
    void RestartDestroyCountdown();

    float _destroyTime = 0;
    Engine::RoutineHandle _destroyRoutine;
};

}  // namespace Quillfen::Game
