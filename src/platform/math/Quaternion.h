#pragma once
// Unit quaternion rotations in the left-handed world (x right, y up, z forward). A positive angle about an axis
// turns clockwise when looking along the axis towards the origin, so yaw 90 turns forward to the right.
#include <string>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Default-constructed rotations are the identity rather than an unusable zero quaternion.
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Composition: (a * b) applies b first, then a.
    constexpr Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }
    constexpr Vector3 operator*(const Vector3& v) const {
        Vector3 axis(x, y, z);
        Vector3 t = Vector3::Cross(axis, v) * 2.0f;
        return v + t * w + Vector3::Cross(axis, t);
    }
    // True when both describe nearly the same orientation with the same sign; q and -q are the same rotation
    // but compare unequal here (use Angle when the sign may differ).
    constexpr bool operator==(const Quaternion& o) const { return Dot(*this, o) > 1.0f - 1e-6f; }
    constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }

    // Degrees, applied roll (z) first, then pitch (x), then yaw (y): Ry * Rx * Rz.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    // Angles in [0, 360) that rebuild this rotation through Euler. At pitch +-90 yaw and roll share an axis;
    // roll is then reported as 0 and yaw carries the whole turn.
    Vector3 eulerAngles() const;

    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    // Angle in [0, 360]; axis is right() for the identity.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    // Builds the rotation whose columns are the given orthonormal right/up/forward axes.
    static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);
    // Forward along forward, up as close to up as possible; identity when forward is zero.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest rotation taking the direction from onto the direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two orientations, 0..180.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // Both take the shorter way round.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear blend: cheaper than Slerp, not constant speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    std::string ToString() const;
};

}  // namespace engine
