// Lets a 3D object placed under a UI group fade with the group: after the frame's tweens, the alpha of
// the object's renderers' own material colour is the group's combined alpha. The desktop renderer draws
// 3D objects whatever the groups above them, so a 3D logo in a fading UI group needs this to fade too.
#pragma once

#include "engine/scene/Component.h"

namespace Engine {

class CanvasGroupFade final : public Behaviour {
public:
    void Reflect(Reflector& r) override;
    void LateUpdate() override;
};

}  // namespace Engine
