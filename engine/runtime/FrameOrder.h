// The order of one frame, declared once. Runtime::RunFrame (Frame.cpp) runs these phases in this order;
// the engine subsystems take part in a phase through the Subsystem hook named beside it, and within a
// phase (as at start-up) they are called in the order of their rank below, shut down in reverse.
#pragma once

#include <cstddef>

namespace Engine {

enum class FramePhase {
    Clock,          // clocks advance, and the frame's bookkeeping
    SceneRequests,  // scene requests of the previous frame complete       Subsystem::BeginFrame
    Input,          // input events are dispatched                          Subsystem::DispatchInput
    Start,          // Start of enabled behaviours that have not started
    FixedUpdate,    // per fixed step: FixedUpdate of all, then ...
    Physics,        // ... one physics step and the trigger tracking        Subsystem::FixedStep
    Triggers,       // ... the trigger enter/stay/exit callbacks (timed apart, they run inside the step)
    Update,         // Update of all
    Routines,       // routines resume whose wait is over
    Tweens,         // tweens advance                                       Subsystem::AdvanceTweens
    Animation,      // animation controllers advance and fire their events  Subsystem::AdvanceAnimation
    LateUpdate,     // LateUpdate of all
    Render,         // the render hook of the platform (desktop), if one is installed
    Destroy,        // deferred destructions, then                          Subsystem::EndFrame
    Count
};

inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::Count);

// Ranks of the subsystems: creation, start-up and call order within each phase.
namespace SubsystemRank {
inline constexpr int AssetDatabase = 0;  // authored data: every other subsystem loads through it
inline constexpr int SceneManager = 1;   // the first scene and the scene requests
inline constexpr int InputSystem = 2;    // raw input before ...
inline constexpr int EventSystem = 3;    // ... its dispatch to the UI
inline constexpr int PhysicsWorld = 4;
inline constexpr int TweenManager = 5;
inline constexpr int AnimationSystem = 6;
inline constexpr int AudioSystem = 7;  // voices end and fades advance at the end of the frame
inline constexpr int Services = 100;   // the layers above, from here on (Services + 0, + 1, ...)
}  // namespace SubsystemRank

}  // namespace Engine
