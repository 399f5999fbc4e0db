// Draw-time body motion: each playing animator's state poses the renderers below its object by the
// state's authored draw motion (a bob while running, a fall on death...). It only changes what is drawn,
// never the scene's transforms.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

namespace App::Desktop {

// The poses of every playing animator of a frame, applied to the renderers below each animator's object.
class MotionPoses {
public:
    // The feet of a character stand this far below its animator's object.
    static constexpr float FeetHeight = 0.8f;

    // Reads the current state of each enabled animator; those whose state has no draw motion are left out.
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
