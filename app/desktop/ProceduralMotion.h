// Draw-time body motion from an animator's state: a bob while running, a swing for attacks, a fall on
// death, dances and crying on the podium. It only changes what is drawn, never the scene's transforms.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

namespace App::Desktop {

// The pose of a state at `seconds` into it, in the animator object's local space (its pivot at the
// object's origin, the feet `feetHeight` below it). Identity for idle and for unknown states.
Engine::Matrix4 PoseForState(std::string_view state, float seconds, float feetHeight = 0.8f);

// The poses of every playing animator of a frame, applied to the renderers below each animator's object.
class MotionPoses {
public:
    // Reads the current state of each enabled animator; animators at rest are left out.
    void Gather(const std::vector<Engine::Animator*>& animators);
    // The world-space correction for a renderer on `object`: that of the nearest posed animator object at
    // or above it; null when none is posed.
    const Engine::Matrix4* For(const Engine::GameObject& object) const;
    size_t posedCount() const { return _posed.size(); }

private:
    struct Posed {
        const Engine::GameObject* object;
        Engine::Matrix4 correction;  // world * pose * inverse(world)
    };
    std::vector<Posed> _posed;
};

}  // namespace App::Desktop
