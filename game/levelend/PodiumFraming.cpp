// Backing the camera off along its view until the podium fits.
#include "game/levelend/PodiumFraming.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::Game {

namespace {
// A character stands about two units tall on its spot and is about one unit wide.
constexpr float kCharacterHeight = 2;
constexpr float kCharacterHalfWidth = 0.6f;
// Share of the half view the podium may fill, leaving a border around it.
constexpr float kFill = 0.8f;
}  // namespace

Engine::Vector3 PodiumFollowOffset(const std::vector<Engine::Vector3>& spots, const Engine::Vector3& followed,
                                   const Engine::Quaternion& cameraRotation, const CameraLens& lens,
                                   float minimumDistance) {
    if (spots.empty()) return cameraRotation * Engine::Vector3(0, 0, -minimumDistance);
    Engine::Vector3 centre{0, 0, 0};
    for (const auto& spot : spots) centre += spot;
    centre /= static_cast<float>(spots.size());
    centre.y += kCharacterHeight / 2;

    const Engine::Vector3 forward = cameraRotation * Engine::Vectors::forward;
    const Engine::Vector3 right = cameraRotation * Engine::Vector3(1, 0, 0);
    const Engine::Vector3 up = cameraRotation * Engine::Vectors::up;
    const float tanHalfHeight = std::tan(glm::radians(lens.verticalFieldOfView) / 2) * kFill;
    const float tanHalfWidth = tanHalfHeight * std::max(lens.aspect, 0.01f);

    float distance = minimumDistance;
    for (const auto& spot : spots) {
        for (const float dx : {-kCharacterHalfWidth, kCharacterHalfWidth}) {
            for (const float dy : {0.f, kCharacterHeight}) {
                const Engine::Vector3 corner = spot + Engine::Vector3(0, dy, 0) + right * dx - centre;
                const float depth = glm::dot(corner, forward);
                // The camera stands `distance` behind the centre; the corner lies `depth` further on.
                distance = std::max(distance, std::abs(glm::dot(corner, right)) / tanHalfWidth - depth);
                distance = std::max(distance, std::abs(glm::dot(corner, up)) / tanHalfHeight - depth);
            }
        }
    }
    return centre - forward * distance - followed;
}

}  // namespace Quillfen::Game
