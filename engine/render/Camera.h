// A perspective camera: lens, clipping planes and clear colour, with the conversions between world and
// screen points. Camera::main() is the camera the game looks through.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera final : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0};

    void Reflect(Reflector& r) override;

    // The first camera by creation order that is enabled, on an active object and tagged "MainCamera";
    // null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static const std::vector<Camera*>& allCameras();

    // Width over height of the screen.
    float aspect() const;
    // World to camera space with the camera looking down -Z (the renderer's convention); scale ignored.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    // Screen pixels (origin bottom-left) and, in z, the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The world point at screen position (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
