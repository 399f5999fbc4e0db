// Drops instances that lie wholly outside a view volume before they are drawn, so that neither the screen
// pass nor the shadow pass spends vertex work on what cannot show.
#pragma once

#include <array>
#include <vector>

#include "app/desktop/PrimitiveMeshes.h"
#include "engine/core/Math.h"

namespace App::Desktop {

// The six planes of a view-projection's clip volume (-w..w on every axis), each as (normal, distance)
// with the normal pointing inwards.
std::array<Engine::Vector4, 6> ClipPlanes(const Engine::Matrix4& viewProjection);

// Whether a primitive placed by `model` (which fits the unit cube around the origin) may reach the volume.
// Conservative: a bounding sphere is tested, so some instances just outside are kept.
bool MayBeInside(const std::array<Engine::Vector4, 6>& planes, const Engine::Matrix4& model);

// Keeps only the instances that may reach the volume, in their order.
void Cull(std::vector<Instance>& instances, const std::array<Engine::Vector4, 6>& planes);
// As Cull, for a mesh that lies within the sphere of `centre` and `radius` in its model space.
void CullSpheres(std::vector<Instance>& instances, const std::array<Engine::Vector4, 6>& planes,
                 const Engine::Vector3& centre, float radius);

}  // namespace App::Desktop
