// Conversions between the runtime's GLM types and Bullet's vector, quaternion and transform types.
#pragma once

#include <bit>
#include <cstdint>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace Engine::detail {

inline btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBullet(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

// Bullet keeps collision groups and masks in int; all 32 bits are used, bit 31 included.
inline int ToBulletFilter(std::uint32_t bits) {
    return std::bit_cast<int>(bits);
}
inline std::uint32_t FromBulletFilter(int bits) {
    return std::bit_cast<std::uint32_t>(bits);
}
inline std::uint32_t LayerBit(int layer) {
    return std::uint32_t{1} << (static_cast<unsigned>(layer) & 31u);
}

}  // namespace Engine::detail
