/*
 * Holds two floats by value and offers arithmetic, products, interpolation and movement towards a
 * target. Compound assignments and != are built on the plain operators, and the clamped blend on
 * the unclamped one, so changing a base operation changes its dependants too. Operations that need
 * only basic arithmetic are constexpr; those that reach a square root or arctangent are ordinary
 * functions.
 */
#pragma once
// 2D vector for screen space, UI and ground-plane maths. x right, y up.
#include <stdexcept>
#include <string>

#include "platform/math/Mathf.h"

namespace engine {

// A declaration is enough for the reference parameter below. Including Vector3.h instead would be
// circular, since it includes this header.
struct Vector3;

// Components may be written freely, as no invariant ties them together. Only Reflect expects a
// unit-length argument, its normal.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    // Drops z; defined in Vector3.h (anyone holding a Vector3 has included it).
    explicit constexpr Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // An index other than 0 or 1 throws at run time and is a compile error inside a constant
    // expression.
    constexpr float operator[](int index) const {
        if (index == 0) return x;
        if (index == 1) return y;
        throw std::out_of_range("Vector2 index out of range");
    }
    // Returns a reference, so v[1] = 3 writes y.
    constexpr float& operator[](int index) {
        if (index == 0) return x;
        if (index == 1) return y;
        throw std::out_of_range("Vector2 index out of range");
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to have a meaningful direction.
    Vector2 normalized() const {
        // The cutoff keeps the division away from zero. Callers get either a unit vector or
        // exactly zero(), so they can test the result against zero() to detect a missing
        // direction.
        float length = magnitude();
        return length > 1e-5f ? Vector2(x / length, y / length) : zero();
    }
    void Normalize() { *this = normalized(); }
    std::string ToString() const;

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    // Componentwise, the usual meaning for 2D sizes and texture coordinates.
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    // Divisors are not checked: a zero component in o yields infinity or NaN in that component
    // alone.
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(Vector2 o) { return *this = *this * o; }
    constexpr Vector2& operator/=(Vector2 o) { return *this = *this / o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    // Approximate, so values that went through different arithmetic still compare equal.
    constexpr bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Follows the tolerance of ==, so vectors less than about 1e-5 apart are not unequal. That
    // closeness is not transitive, which rules these operators out for hashing or strict
    // deduplication. A NaN component makes this true even against itself.
    constexpr bool operator!=(Vector2 o) const { return !(*this == o); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside 0..1 extrapolates along the same line: (0, 0) to (10, 0) at t = 1.5 gives (15,
    // 0).
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Returns target itself once it is within reach, so repeated calls arrive exactly instead of
    // hovering around it.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
    static float Angle(Vector2 from, Vector2 to);
    // Positive when to is counter-clockwise from from.
    static float SignedAngle(Vector2 from, Vector2 to);
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // Flips the part of direction that lies along normal, which must be unit length or the flip is
    // scaled wrongly. For (1, -1) and normal (0, 1) the dot is -1, so (0, 2) is added and the
    // result is (1, 1).
    static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    // Shortens v to maxLength while keeping its direction; shorter vectors come back unchanged.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    // Eases towards target like a damped spring, reading and updating velocity on each call. Start
    // velocity at zero and keep it between calls for one motion.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                              float deltaTime);
    // An infinite maxSpeed makes the length cap inside the full version let every finite offset
    // through.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
    }
};

// Lets the scalar stand on the left, as in 2.0f * v.
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

}  // namespace engine
