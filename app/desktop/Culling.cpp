// Planes come straight from the rows of the view-projection matrix; a primitive's bounding sphere is
// centred at its model origin with the half-diagonal of its scaled unit cube as radius, a model mesh's is
// its own sphere scaled by the largest axis.
#include "app/desktop/Culling.h"

#include <algorithm>
#include <cmath>

namespace App::Desktop {

std::array<Engine::Vector4, 6> ClipPlanes(const Engine::Matrix4& m) {
    const Engine::Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Engine::Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Engine::Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Engine::Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<Engine::Vector4, 6> planes{row3 + row0, row3 - row0, row3 + row1,
                                          row3 - row1, row3 + row2, row3 - row2};
    for (auto& p : planes) p /= glm::length(Engine::Vector3(p));
    return planes;
}

namespace {

bool SphereMayBeInside(const std::array<Engine::Vector4, 6>& planes, const Engine::Vector3& centre,
                       float radius) {
    for (const auto& p : planes)
        if (glm::dot(Engine::Vector3(p), centre) + p.w < -radius) return false;
    return true;
}

float SquaredLength(const Engine::Vector4& column) {
    return glm::dot(Engine::Vector3(column), Engine::Vector3(column));
}

}  // namespace

bool MayBeInside(const std::array<Engine::Vector4, 6>& planes, const Engine::Matrix4& model) {
    const float radius =
        0.5f * std::sqrt(SquaredLength(model[0]) + SquaredLength(model[1]) + SquaredLength(model[2]));
    return SphereMayBeInside(planes, Engine::Vector3(model[3]), radius);
}

void Cull(std::vector<Instance>& instances, const std::array<Engine::Vector4, 6>& planes) {
    auto kept = std::remove_if(instances.begin(), instances.end(),
                               [&](const Instance& i) { return !MayBeInside(planes, i.model); });
    instances.erase(kept, instances.end());
}

void CullSpheres(std::vector<Instance>& instances, const std::array<Engine::Vector4, 6>& planes,
                 const Engine::Vector3& centre, float radius) {
    auto kept = std::remove_if(instances.begin(), instances.end(), [&](const Instance& i) {
        // The sphere grows with the model's largest axis scale.
        const float scale = std::sqrt(
            std::max({SquaredLength(i.model[0]), SquaredLength(i.model[1]), SquaredLength(i.model[2])}));
        return !SphereMayBeInside(planes, Engine::Vector3(i.model * Engine::Vector4(centre, 1)),
                                  radius * scale);
    });
    instances.erase(kept, instances.end());
}

}  // namespace App::Desktop
