/*
 * Implements the longer 3D vector operations, along with the text output of the 2D, 3D and 4D
 * vectors. Direction blending shares one path: TurnBetween finds the angle and plane between two
 * unit vectors, then Rotated moves through that plane, while SlerpUnclamped and RotateTowards
 * handle length separately. Vectors too short to have a direction fall back to straight-line
 * movement. SmoothDamp keeps its state in the caller's velocity.
 */
#include "platform/math/Vector3.h"

#include "platform/math/MathFormat.h"
#include "platform/math/Vector4.h"

namespace engine {
namespace {

// Crosses with an axis that unit is not close to, so the product never nears zero length. With |x|
// below 0.9 the cross with right is at least about 0.43 long; otherwise y is small and up works.
Vector3 AnyPerpendicular(const Vector3& unit) {
    Vector3 other = Mathf::Abs(unit.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(unit, other).normalized();
}

// The angle between unit vectors and the unit direction that turns from towards to, via atan2 so that
// nearly parallel vectors keep their small angle (acos of a dot product loses it).
struct Turn {
    // Radians, from 0 to PI.
    float angle;
    // Unit length and at right angles to from, so the two span the plane of the turn.
    Vector3 perpendicular;
};

Turn TurnBetween(const Vector3& from, const Vector3& to) {
    float dot = Mathf::Clamp(Vector3::Dot(from, to), -1.0f, 1.0f);
    // Removing the part of to that lies along from leaves a vector whose length is the sine of the
    // angle.
    Vector3 perpendicular = to - from * dot;
    float sine = perpendicular.magnitude();
    // Parallel or opposite vectors define no plane, so any perpendicular serves. Opposite ones
    // still need it, because their half turn has to pass through some direction.
    if (sine < 1e-6f) return {dot > 0.0f ? 0.0f : Mathf::PI, AnyPerpendicular(from)};
    return {std::atan2(sine, dot), perpendicular / sine};
}

// Expects unit from, which with the unit perpendicular traces a circle, so the result stays unit
// length. Negative radians turn away from to.
Vector3 Rotated(const Vector3& from, const Turn& turn, float radians) {
    return from * std::cos(radians) + turn.perpendicular * std::sin(radians);
}

}  // namespace

std::string Vector2::ToString() const {
    const float values[] = {x, y};
    return detail::FormatTuple(values, 2);
}

std::string Vector3::ToString() const {
    const float values[] = {x, y, z};
    return detail::FormatTuple(values, 3);
}

std::string Vector4::ToString() const {
    const float values[] = {x, y, z, w};
    return detail::FormatTuple(values, 4);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float sqrDistance = toTarget.sqrMagnitude();
    // The delta's sign is tested before squaring; otherwise a negative delta, meant to move away,
    // could snap to target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget * (maxDistanceDelta / std::sqrt(sqrDistance));
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    if (from.sqrMagnitude() * to.sqrMagnitude() < 1e-30f) return 0.0f;
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) on (2, 0, 0)
    // scales it by 6 / 4, giving (3, 0, 0).
    float sqrLength = Dot(onNormal, onNormal);
    if (sqrLength < Mathf::Epsilon) return zero();
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float sqrLength = Dot(planeNormal, planeNormal);
    // With no usable normal nothing is removed. This mirrors Project returning zero, so the two
    // results still add up to v.
    if (sqrLength < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqrLength);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    if (lengthA < 1e-5f || lengthB < 1e-5f) return LerpUnclamped(a, b, t);
    Vector3 from = a / lengthA;
    Turn turn = TurnBetween(from, b / lengthB);
    // Direction and length blend independently: (2, 0, 0) to (0, 4, 0) at t = 0.5 points 45
    // degrees between them with length 3, where a plain lerp would be about 2.24 long.
    return Rotated(from, turn, turn.angle * t) * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lengthCurrent = current.magnitude();
    float lengthTarget = target.magnitude();
    if (lengthCurrent < 1e-5f || lengthTarget < 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    float length = Mathf::MoveTowards(lengthCurrent, lengthTarget, maxMagnitudeDelta);
    Vector3 from = current / lengthCurrent;
    Vector3 to = target / lengthTarget;
    Turn turn = TurnBetween(from, to);
    // Uses to directly, so the final step lands on the target direction without rounding from sine
    // and cosine.
    if (maxRadiansDelta >= turn.angle) return to * length;
    // The lower bound is where the vector points opposite to target. At an angle of PI / 2, a
    // delta of -3 is held to -PI / 2.
    float step = Mathf::Max(maxRadiansDelta, turn.angle - Mathf::PI);
    return Rotated(from, turn, step) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Written as a negation so NaN is rejected as well; velocity is left untouched.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Capping the offset limits the speed: a distant target is replaced by a nearer one on the
    // same line.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 limitedTarget = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = limitedTarget + (change + temp) * decay;
    // Positive when output has passed the real target, not the limited one. Clearing velocity
    // stops the next call from carrying on beyond it.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = zero();
    }
    return output;
}

// The normal must be settled first, since the tangent is flattened against it. A zero or parallel
// tangent is replaced by some perpendicular, which lets Quaternion::FromToRotation pass zero to
// obtain an axis.
void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.normalized();
    if (normal == zero()) normal = up();
    tangent = ProjectOnPlane(tangent, normal).normalized();
    if (tangent == zero()) tangent = AnyPerpendicular(normal);
}

}  // namespace engine
