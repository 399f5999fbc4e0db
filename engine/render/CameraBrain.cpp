// Placing the camera from the live virtual camera.
#include "engine/render/CameraBrain.h"

#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(CameraBrain, Behaviour);

void CameraBrain::LateUpdate() {
    VirtualCamera* live = VirtualCamera::Live();
    if (!live) return;
    // OnEnable clears _active, so the first update after enabling also snaps.
    const bool snap = _active.get() != live;
    // The virtual camera must move before its pose is copied below, or this camera would trail it
    // by a frame.
    live->UpdateState(Time::deltaTime(), snap);
    _active = live;
    const Transform& pose = live->transform();
    transform().SetPositionAndRotation(pose.position(), pose.rotation());
}

}  // namespace Engine
