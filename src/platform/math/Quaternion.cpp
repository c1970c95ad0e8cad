#include "platform/math/Quaternion.h"

#include "platform/math/MathFormat.h"

namespace engine {
namespace {

// Below this cosine of pitch, yaw and roll are indistinguishable in float input and roll is reported as 0. Float
// rounding leaves an intended +-90 pitch around 1e-7 off; forcing roll costs at most about this many radians.
constexpr double kGimbalCosine = 1e-6;

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

float WrapDegrees(double radians) {
    double degrees = radians / kDegToRad;
    if (!(degrees > 0.0)) degrees = degrees < 0.0 ? degrees + 360.0 : 0.0;
    float wrapped = static_cast<float>(degrees);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float Length4(float x, float y, float z, float w) {
    return std::sqrt(x * x + y * y + z * z + w * w);
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    double hx = x * kDegToRad * 0.5;
    double hy = y * kDegToRad * 0.5;
    double hz = z * kDegToRad * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // Expanded product yaw * pitch * roll.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    double length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (length < 1e-30) return Vector3::zero();
    qx /= length;
    qy /= length;
    qz /= length;
    qw /= length;
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double m01 = 2.0 * (qx * qy - qw * qz);
    double m10 = 2.0 * (qx * qy + qw * qz);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double m12 = 2.0 * (qy * qz - qw * qx);
    double m20 = 2.0 * (qx * qz - qw * qy);
    double m21 = 2.0 * (qy * qz + qw * qx);
    double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    double pitch = std::atan2(-m12, cosPitch);
    double roll = cosPitch > kGimbalCosine ? std::atan2(m10, m11) : 0.0;
    // Yaw is solved after undoing the chosen roll, so the three angles rebuild the rotation even when the
    // roll estimate is noisy near the poles.
    double cr = std::cos(roll), sr = std::sin(roll);
    double yaw = std::atan2(-(m20 * cr - m21 * sr), m00 * cr - m01 * sr);
    return {WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
    Vector3 unit = axis.normalized();
    if (unit == Vector3::zero()) return identity();
    double half = angleDegrees * kDegToRad * 0.5;
    float s = static_cast<float>(std::sin(half));
    return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = normalized();
    Vector3 v(q.x, q.y, q.z);
    float s = v.magnitude();
    angleDegrees = static_cast<float>(2.0 * std::atan2(static_cast<double>(s), static_cast<double>(q.w)) / kDegToRad);
    axis = s > 1e-7f ? v / s : Vector3::right();
}

Quaternion Quaternion::FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward) {
    // Matrix element m<row><column>, columns being the three axes.
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Pivot on the largest diagonal term to keep the square root well away from zero.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up.normalized(), f);
    float rightLength = r.magnitude();
    // An up along forward gives no roll reference: take the smallest turn onto forward instead.
    if (rightLength < 1e-6f) return FromToRotation(Vector3::forward(), f);
    r /= rightLength;
    return FromAxes(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    // Double precision keeps |a||b| + a.b accurate for nearly opposite directions.
    double ax = from.x, ay = from.y, az = from.z;
    double bx = to.x, by = to.y, bz = to.z;
    double lengths = std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
    if (lengths < 1e-20) return identity();
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double cw = lengths + ax * bx + ay * by + az * bz;
    double norm = std::sqrt(cx * cx + cy * cy + cz * cz + cw * cw);
    if (norm < 1e-9 * lengths) {
        // Opposite directions: any half turn about an axis perpendicular to from will do.
        Vector3 normal = from;
        Vector3 axis = Vector3::zero();
        Vector3::OrthoNormalize(normal, axis);
        return AngleAxis(180.0f, axis);
    }
    return {static_cast<float>(cx / norm), static_cast<float>(cy / norm), static_cast<float>(cz / norm),
            static_cast<float>(cw / norm)};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    Quaternion na = a.normalized();
    Quaternion nb = b.normalized();
    if (Dot(na, nb) < 0.0f) nb = {-nb.x, -nb.y, -nb.z, -nb.w};
    // atan2 of the chord lengths stays precise for tiny angles, where acos of the dot product does not.
    float difference = Length4(na.x - nb.x, na.y - nb.y, na.z - nb.z, na.w - nb.w);
    float sum = Length4(na.x + nb.x, na.y + nb.y, na.z + nb.z, na.w + nb.w);
    return 4.0f * std::atan2(difference, sum) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float sqrLength = Dot(q, q);
    if (sqrLength < 1e-30f) return identity();
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float length = std::sqrt(Dot(q, q));
    if (length < 1e-15f) return identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion from = a.normalized();
    Quaternion to = b.normalized();
    if (Dot(from, to) < 0.0f) to = {-to.x, -to.y, -to.z, -to.w};
    float difference = Length4(from.x - to.x, from.y - to.y, from.z - to.z, from.w - to.w);
    float sum = Length4(from.x + to.x, from.y + to.y, from.z + to.z, from.w + to.w);
    float theta = 2.0f * std::atan2(difference, sum);
    if (theta < 1e-4f) return LerpUnclamped(from, to, t);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(
        {from.x * wa + to.x * wb, from.y * wa + to.y * wb, from.z * wa + to.z * wb, from.w * wa + to.w * wb});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion to = Dot(a, b) < 0.0f ? Quaternion(-b.x, -b.y, -b.z, -b.w) : b;
    return Normalize({a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t, a.w + (to.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString() const {
    const float values[] = {x, y, z, w};
    return detail::FormatTuple(values, 4);
}

}  // namespace engine
