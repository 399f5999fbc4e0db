// Sits on the main camera and, each LateUpdate, gives it the pose of the live virtual camera. A newly
// live virtual camera is placed at once; the same one keeps following with its damping.
#pragma once

#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"

namespace Engine {

class CameraBrain final : public Behaviour {
public:
    void Reflect(Reflector& r) override {}

    // The virtual camera placed in the last LateUpdate, or null.
    VirtualCamera* ActiveVirtualCamera() const { return _active.get(); }

    void LateUpdate() override;
    void OnEnable() override { _active.Reset(); }

private:
    Ref<VirtualCamera> _active;
};

}  // namespace Engine
