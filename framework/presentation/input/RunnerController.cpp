// The demo runner: sideways target from the drag, kept within limits, approached smoothly.
#include "framework/presentation/input/RunnerController.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

namespace Quillfen::Common::Input::Demo::Drag {

void RunnerController::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("singlePointerRunnerInputHandler", singlePointerRunnerInputHandler);
    r.Field("inputSensitivity", inputSensitivity);
    r.Field("lerpSpeed", lerpSpeed);
    r.Field("platformLimits", platformLimits);
}

void RunnerController::UpdatePivots(float posX, float dragX) {
    _pivotPosX = posX;
    _pivotDragX = dragX;
}

void RunnerController::Awake() {
    // Starting from the object's own x keeps Update from pulling it toward 0 before the first
    // drag.
    _targetPosX = transform().position().x;
    singlePointerRunnerInputHandler->AddListener(this);
}

void RunnerController::OnDestroy() {
    if (singlePointerRunnerInputHandler) singlePointerRunnerInputHandler->RemoveListener(this);
}

void RunnerController::OnInputStart() {
    // The pivot is the x reached so far, not the target, so a press during smoothing continues
    // from where the object is.
    UpdatePivots(transform().position().x, 0);
}

void RunnerController::OnDrag(Engine::Vector2 cumulativeDrag) {
    // With the default settings and both pivots at 0, a drag of 1 inch gives 5.5, so the target
    // and the position pivot become 4.5 and the drag pivot 1. Moving back to 0.8 inch then gives
    // 4.5 - 0.2 * 5.5 = 3.4.
    const float candidate = _pivotPosX + (cumulativeDrag.x - _pivotDragX) * inputSensitivity;
    if (candidate < platformLimits.x) {
        UpdatePivots(platformLimits.x, cumulativeDrag.x);
        _targetPosX = platformLimits.x;
    } else if (candidate > platformLimits.y) {
        UpdatePivots(platformLimits.y, cumulativeDrag.x);
        _targetPosX = platformLimits.y;
    } else {
        _targetPosX = candidate;
    }
}

void RunnerController::Update() {
    Engine::Transform& t = transform();
    Engine::Vector3 position = t.position();
    // At 60 frames per second the default speed closes 12 / 60 = 0.2 of the gap per frame. The
    // clamp keeps a frame longer than 1/12 second from overshooting the target.
    const float factor = std::clamp(lerpSpeed * Engine::Time::deltaTime(), 0.0f, 1.0f);
    position.x = position.x + (_targetPosX - position.x) * factor;
    t.SetPosition(position);
}

ENGINE_REGISTER_COMPONENT(RunnerController, Engine::Behaviour);

}  // namespace Quillfen::Common::Input::Demo::Drag
