// A demo of single-pointer runner input: dragging sideways moves the object left and right between two
// world x limits, smoothed over time. Reaching a limit moves the drag's reference point there, so that
// dragging back moves the object at once.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "framework/presentation/input/ISinglePointerRunnerInputListener.h"
#include "framework/presentation/input/SinglePointerRunnerInputHandler.h"

namespace Quillfen::Common::Input::Demo::Drag {

class RunnerController : public Engine::Behaviour, public ISinglePointerRunnerInputListener {
public:
    // Authored.
    Engine::Ref<SinglePointerRunnerInputHandler> singlePointerRunnerInputHandler;
    // World units of sideways travel per inch of drag.
    float inputSensitivity = 5.5f;
    // Smoothing rate toward the target, per second.
    float lerpSpeed = 12;
    // x: the lowest, y: the highest world x.
    Engine::Vector2 platformLimits{-4.5f, 4.5f};

    void Reflect(Engine::Reflector& r) override;

    void UpdatePivots(float posX, float dragX);
    float TargetPosX() const { return _targetPosX; }
    float PivotPosX() const { return _pivotPosX; }
    float PivotDragX() const { return _pivotDragX; }

    void OnInputStart() override;
    void OnDrag(Engine::Vector2 cumulativeDrag) override;
    void OnInputEnd() override {}

    void Awake() override;
    void Update() override;
    // Leaves the handler, which would otherwise keep calling a destroyed listener.
    void OnDestroy() override;

private:
    float _pivotPosX = 0;
    float _pivotDragX = 0;
    float _targetPosX = 0;
};

}  // namespace Quillfen::Common::Input::Demo::Drag
