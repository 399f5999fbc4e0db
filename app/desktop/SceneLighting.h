// What the lit shaders of the scene need of a frame: the camera's and the light's matrices, the light and
// the ambient term.
#pragma once

#include "engine/core/Math.h"

namespace App::Desktop {

struct SceneLighting {
    Engine::Matrix4 viewProjection;
    Engine::Matrix4 lightViewProjection;
    Engine::Vector3 lightDirection;  // the way the light travels
    Engine::Vector3 lightColor;
    Engine::Vector3 ambient;
};

}  // namespace App::Desktop
