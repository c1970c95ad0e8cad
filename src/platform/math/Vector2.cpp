/*
 * Steps or eases a point towards a target, measures angles and caps lengths, all in 2D.
 * SignedAngle adds a sign to Angle, and SmoothDamp limits its offset through ClampMagnitude.
 * Nothing is remembered between calls: SmoothDamp's velocity belongs to the caller, who must pass
 * the same variable each step.
 */
#include "platform/math/Vector2.h"

namespace engine {

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 toTarget = target - current;
    float sqrDistance = toTarget.sqrMagnitude();
    // Zero distance must return here, before the division below. A negative delta skips the snap,
    // because its square would look like forward reach, and so moves away from target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget * (maxDistanceDelta / std::sqrt(sqrDistance));
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    if (from.sqrMagnitude() * to.sqrMagnitude() < 1e-30f) return 0.0f;
    // Cross and dot both carry the product of the lengths, so atan2 needs no normalising: (1, 0)
    // to (0, 2) gives atan2(2, 0), 90 degrees.
    float cross = from.x * to.y - from.y * to.x;
    return std::atan2(Mathf::Abs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector2 limitedTarget = current - change;
    Vector2 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector2 output = limitedTarget + (change + temp) * decay;
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = zero();
    }
    return output;
}

}  // namespace engine
