// Cameras: the list of enabled ones, the main camera, and projection.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Camera, Behaviour);

void Camera::Reflect(Reflector& r) {
    r.Field("fieldOfView", fieldOfView);
    r.Field("nearClipPlane", nearClipPlane);
    r.Field("farClipPlane", farClipPlane);
    r.Field("backgroundColor", backgroundColor);
}

// The tag and the active state are tested on each call and the result is not kept, so switching
// cameras takes effect at the next call.
Camera* Camera::main() {
    for (Camera* camera : RenderRegistry<Camera>::All())
        if (camera->isActiveAndEnabled() && camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return RenderRegistry<Camera>::All();
}

void Camera::OnEnable() {
    RenderRegistry<Camera>::Add(*this);
}

void Camera::OnDisable() {
    RenderRegistry<Camera>::Remove(*this);
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Built with unit scale instead of the transform's own, so a scaled camera object does not
    // stretch the view.
    const Matrix4 cameraToWorld = TRS(t.position(), t.rotation(), Vectors::one);
    // The transform faces +Z, so z is flipped after the inverse: a point 5 units ahead of the
    // camera ends up at z = -5, as the projection expects.
    return glm::scale(Matrix4(1.f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

// A point behind the camera still gets an x and y, mirrored by the negative w, so callers must
// check that the returned z is positive before using them.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix() * view;
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const float ndcX = clip.x / w, ndcY = clip.y / w;
    return {(ndcX + 1) * 0.5f * static_cast<float>(Screen::width()),
            (ndcY + 1) * 0.5f * static_cast<float>(Screen::height()), -view.z};
}

// Undoes WorldToScreenPoint without inverting the projection. With a 60 degree view and z = 10,
// halfHeight is tan(30°) * 10, about 5.77, so the top edge of the screen lies 5.77 units above the
// view axis. At z = 0 each screen position gives the camera's own position.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float ndcX = screen.x / static_cast<float>(Screen::width()) * 2 - 1;
    const float ndcY = screen.y / static_cast<float>(Screen::height()) * 2 - 1;
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * screen.z;
    const Vector4 view(ndcX * halfHeight * aspect(), ndcY * halfHeight, -screen.z, 1);
    return Vector3(glm::inverse(worldToCameraMatrix()) * view);
}

}  // namespace Engine
