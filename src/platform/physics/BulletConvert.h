#pragma once
// The one boundary between our left-handed axes and Bullet's right-handed ones: z is mirrored.
//   points and linear vectors (x, y, z)  <-> (x, y, -z)
//   axial vectors (angular velocity, torque) and quaternion vector parts (x, y, z) <-> (-x, -y, z)
// A mirror turns every rotation the other way, which is why axial quantities flip the two axes it keeps.
// Triangle winding flips too (see MeshCollider).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine::bt {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, -v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(-v.z())}; }

inline btVector3 AxialToBt(const Vector3& v) { return {-v.x, -v.y, v.z}; }
inline Vector3 AxialFromBt(const btVector3& v) { return {float(-v.x()), float(-v.y()), float(v.z())}; }

inline btQuaternion ToBt(const Quaternion& q) { return {-q.x, -q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) {
    return {float(-q.x()), float(-q.y()), float(q.z()), float(q.w())};
}

inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline Vector3 PositionFromBt(const btTransform& t) { return FromBt(t.getOrigin()); }
inline Quaternion RotationFromBt(const btTransform& t) { return FromBt(t.getRotation()); }

}  // namespace engine::bt
