// The ear of the scene, usually on the main camera: spatial sounds are as loud as their distance to it
// allows.
#pragma once

#include "engine/scene/Component.h"

namespace Engine {

class AudioListener final : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
