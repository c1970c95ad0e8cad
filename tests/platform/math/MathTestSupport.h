/*
 * Gives the maths tests printable values, tolerance checks and repeatable random input. GoogleTest
 * calls the PrintTo overloads when a comparison fails. The checks return an AssertionResult that
 * explains a mismatch, and they do their own arithmetic on the components, so a broken operator in
 * the maths types cannot hide an error.
 */
#pragma once
// Readable failure output for the maths types and helpers shared by the maths tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

// GoogleTest finds these overloads through argument-dependent lookup, so they must stay in the
// same namespace as the types they print.
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << v.ToString();
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << v.ToString();
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << v.ToString();
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << q.ToString();
}
// The leading line break keeps the first matrix row aligned with the others.
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    *os << '\n' << m.ToString();
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << c.ToString();
}
// The casts are needed because a stream prints an 8-bit integer as a character.
inline void PrintTo(const Color32& c, std::ostream* os) {
    *os << "Color32(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace mathtest {

// Rotation equality that ignores the quaternion's sign, computed without the code under test. The chord
// between unit quaternions is about half the rotation angle in radians, so the default allows ~0.01 degrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f) {
    // With sign -1 this measures the distance to the negated b, which describes the same rotation
    // as b.
    auto chord = [&](float sign) {
        float dx = a.x - sign * b.x, dy = a.y - sign * b.y, dz = a.z - sign * b.z, dw = a.w - sign * b.w;
        return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
    };
    float distance = std::fmin(chord(1.0f), chord(-1.0f));
    if (distance <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.ToString() << " and " << b.ToString() << " differ (chord " << distance
                                         << ")";
}

// A NaN component makes the distance NaN, the comparison false and the result a failure.
inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.ToString() << " is " << d << " away from " << b.ToString();
}

inline ::testing::AssertionResult Near(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated "within tolerance" so that a NaN element fails; a plain "greater
        // than" test would let it pass.
        if (!(std::fabs(a[i] - b[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "element " << i << " differs:\n"
                                                 << a.ToString() << "\nvs\n"
                                                 << b.ToString();
        }
    }
    return ::testing::AssertionSuccess();
}

// Same sequence on every platform, unlike the standard distributions.
class TestRandom {
public:
    explicit TestRandom(std::uint32_t seed) : state(seed) {}

    // The state wraps modulo 2^32 by unsigned arithmetic. Its top 24 bits fit a float exactly and
    // are divided by 2^24 to give a fraction below 1. From state 0 the next state is 1013904223,
    // the top bits are 3960563 and the fraction is about 0.236, so Range(-1, 1) returns about
    // -0.528.
    float Range(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
    Vector3 InCube(float half) { return {Range(-half, half), Range(-half, half), Range(-half, half)}; }
    // Draws points in a cube and keeps those inside the unit ball, so the cube's corners are not
    // favoured. Very short ones are rejected too, as dividing by a tiny length would magnify
    // rounding errors. The number of draws per call varies.
    Quaternion Rotation() {
        for (;;) {
            Quaternion q(Range(-1, 1), Range(-1, 1), Range(-1, 1), Range(-1, 1));
            float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            if (length > 0.1f && length <= 1.0f) return {q.x / length, q.y / length, q.z / length, q.w / length};
        }
    }

private:
    std::uint32_t state;
};

}  // namespace mathtest
}  // namespace engine
