// Expiry of free logs.
#include "game/stack/WoodenLog.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(WoodenLog, Engine::Behaviour);

void WoodenLog::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_destroyTime", _destroyTime);
    r.Field("_isCollected", _isCollected);
}

void WoodenLog::Start() {
    RestartDestroyCountdown();
}

void WoodenLog::MarkCollected() {
    _isCollected = true;
}

void WoodenLog::Release() {
    _isCollected = false;
    RestartDestroyCountdown();
}

void WoodenLog::RestartDestroyCountdown() {
    // One countdown per free period: an older one would cut a later free period short.
    if (_destroyRoutine) StopRoutine(_destroyRoutine);
    _destroyRoutine = StartRoutine(DestroyCoroutine());
}

Engine::Routine WoodenLog::DestroyCoroutine() {
    co_await Engine::WaitSeconds(_destroyTime);
    _destroyRoutine = {};
    if (!_isCollected) Engine::Destroy(gameObject());
}

}  // namespace Quillfen::Game
