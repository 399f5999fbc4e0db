// Where the camera goes when the race ends: it keeps its viewing direction, rises and backs off along it
// until the podium with everyone standing on it fits the view, portrait or landscape.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace Quillfen::Game {

struct CameraLens {
    float verticalFieldOfView = 60;  // degrees
    float aspect = 1;                // width over height
};

// The follow offset from `followed` that frames every spot of `spots` (with room for a standing character
// around each) centred in the view of a camera turned by `cameraRotation`, never nearer to the spots'
// centre than `minimumDistance`.
Engine::Vector3 PodiumFollowOffset(const std::vector<Engine::Vector3>& spots, const Engine::Vector3& followed,
                                   const Engine::Quaternion& cameraRotation, const CameraLens& lens,
                                   float minimumDistance);

}  // namespace Quillfen::Game
