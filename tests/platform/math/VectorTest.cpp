/*
 * These tests cover the arithmetic, geometry and motion helpers of Vector2, Vector3 and Vector4.
 * They fix the left-handed axes, angles in degrees, and what happens to vectors too short to have
 * a direction. Vector equality is itself tolerant, so EXPECT_EQ on whole vectors allows slight
 * rounding, while comparing single floats is exact. The stepping helpers are run over many frames
 * to show that they settle on the target without passing it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "MathTestSupport.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {
namespace {

using mathtest::Near;

// Checked at compile time: only implicit conversion is ruled out, and the explicit constructors
// are exercised in IndexingConversionsAndApproximateEquality.
static_assert(!std::is_convertible_v<Vector3, Vector2>, "dropping z must be spelled out");
static_assert(!std::is_convertible_v<Vector2, Vector3>, "inventing z must be spelled out");

TEST(MathVector, CrossFollowsTheLeftHandedAxes) {
    struct Case {
        Vector3 a, b, cross;
    };
    // Swapping the operands flips the result, as up x right shows, and perpendicular lengths
    // multiply: 2 * 3 = 6.
    const Case cases[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::up(), Vector3::right(), Vector3::back()},
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vector3::Cross(c.a, c.b), c.cross) << c.a.ToString() << " x " << c.b.ToString();
}

TEST(MathVector, AngleAndSignedAngle) {
    struct Case {
        // The axis only decides the sign of signedAngle. Reversing it from up to down turns -90
        // into 90 for the same pair.
        Vector3 from, to, axis;
        float angle, signedAngle;
    };
    // For a sideways offset of 1e-4 on a unit vector, the angle in radians is practically that
    // offset, so this is about 0.0057 degrees.
    const float tiny = 1e-4f * Mathf::Rad2Deg;
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Vector3::up(), 90, 90},
        {Vector3::right(), Vector3::forward(), Vector3::up(), 90, -90},
        {Vector3::right(), Vector3::forward(), Vector3::down(), 90, 90},
        {Vector3::forward(), Vector3::back(), Vector3::up(), 180, 180},
        {Vector3::forward(), {0, 0, 3}, Vector3::up(), 0, 0},
        {{1, 0, 0}, {1, 1, 0}, Vector3::forward(), 45, 45},
        {Vector3::zero(), Vector3::right(), Vector3::up(), 0, 0},
        {{1e-9f, 0, 0}, Vector3::right(), Vector3::up(), 0, 0},
        // Nearly parallel vectors keep their small angle instead of collapsing to 0.
        {{1, 0, 0}, {1, 1e-4f, 0}, Vector3::forward(), tiny, tiny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        // The tolerance grows with the angle. For the tiny case it is about 1e-5, so an answer of
        // 0 would fail, while 90 degrees is allowed about 0.009.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, c.angle * 1e-4f + 1e-5f);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f);
    }
}

TEST(MathVector, SignedAngleAgreesWithAngleAxis) {
    const Vector3 axes[] = {Vector3::up(), Vector3::right(), Vector3::forward(), Vector3(1, 2, 3).normalized()};
    // The values stay strictly between -180 and 180, because at a half turn both signs describe
    // the same result.
    const float angles[] = {-170, -90, -10, 5, 45, 135, 179};
    for (const Vector3& axis : axes) {
        // The vector must lie in the plane perpendicular to the axis. Otherwise it would sweep a
        // cone, and the angle between start and end would be smaller than the turn.
        Vector3 from = Vector3::ProjectOnPlane({0.3f, -0.7f, 0.4f}, axis);
        for (float angle : angles) {
            Vector3 to = Quaternion::AngleAxis(angle, axis) * from;
            EXPECT_NEAR(Vector3::SignedAngle(from, to, axis), angle, 1e-3f) << axis.ToString() << " " << angle;
        }
    }
}

TEST(MathVector, NormalizedZeroesVectorsTooShortForADirection) {
    EXPECT_EQ(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0));
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13.0f);
    // The cutoff lies between 1e-6, which becomes zero, and 2e-5, which still normalizes to full
    // length.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(2e-5f, 0, 0).normalized(), Vector3::right());
    Vector3 v(0, -5, 0);
    // Normalize changes the vector in place, whereas normalized returns a new one.
    v.Normalize();
    EXPECT_EQ(v, Vector3::down());
    EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero());
    EXPECT_EQ(Vector4(0, 0, 0, 2).normalized(), Vector4(0, 0, 0, 1));
}

TEST(MathVector, LerpClampsAndMoveTowardsStopsAtTarget) {
    const Vector3 a(0, 0, 0), b(10, -20, 4);
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, -10, 2));
    // Since a is the origin, t = 2 without clamping is simply twice b.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), b * 2.0f);
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 3.0f), Vector2(2, 4));

    const Vector3 target(3, 4, 0);
    // The target is 5 away, so a step of 2 covers 2 / 5 of (3, 4, 0), which is (1.2, 1.6, 0).
    EXPECT_EQ(Vector3::MoveTowards(a, target, 2.0f), Vector3(1.2f, 1.6f, 0));
    EXPECT_EQ(Vector3::MoveTowards(a, target, 10.0f), target);
    Vector3 walker = a;
    // Three steps cover 4.5 of the 5 units, and the fourth is cut to the remaining 0.5.
    for (int i = 0; i < 4; ++i) walker = Vector3::MoveTowards(walker, target, 1.5f);
    // Comparing components as floats demands the exact target, which the tolerant vector
    // comparison would not prove.
    EXPECT_EQ(walker.x, target.x);
    EXPECT_EQ(walker.y, target.y);
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 3}, 1.0f), Vector2(0, 1));
}

TEST(MathVector, ProjectionReflectionAndClamping) {
    const Vector3 v(2, 3, 4);
    // The length of the axis does not matter: projecting onto (0, 2, 0) gives the same as onto a
    // unit vector.
    EXPECT_EQ(Vector3::Project(v, {0, 2, 0}), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, {0, 5, 0}), Vector3(2, 0, 4));
    // A zero normal describes no plane, so nothing is removed, while projecting onto a zero vector
    // gives zero.
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::zero()), v);
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::up()), Vector2(1, 1));
    // Length 50 is cut to 5 by scaling with 0.1, which keeps the direction. A vector already
    // within the limit is unchanged.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 30, 40}, 5.0f), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10.0f), Vector3(0, 3, 4));
    EXPECT_EQ(Vector2::ClampMagnitude({30, 40}, 5.0f), Vector2(3, 4));
    EXPECT_EQ(Vector3::Scale(v, {2, -1, 0.5f}), Vector3(4, -3, 2));
    EXPECT_EQ(Vector3::Min(v, {5, -1, 4}), Vector3(2, -1, 4));
    EXPECT_EQ(Vector3::Max(v, {5, -1, 4}), Vector3(5, 3, 4));
}

TEST(MathVector, OrthoNormalizeBuildsAUnitPerpendicularPair) {
    Vector3 normal(0, 2, 0), tangent(1, 1, 0);
    // Both arguments are modified. The normal keeps its direction and is only normalized; the
    // tangent loses its part along it, so (1, 1, 0) becomes (1, 0, 0).
    Vector3::OrthoNormalize(normal, tangent);
    EXPECT_EQ(normal, Vector3::up());
    EXPECT_EQ(tangent, Vector3::right());
    // A tangent parallel to the normal has nothing left once that part is removed. Any unit
    // perpendicular is accepted, so only length and dot product are checked.
    Vector3 parallel(0, 5, 0);
    Vector3::OrthoNormalize(normal, parallel);
    EXPECT_NEAR(parallel.magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(Vector3::Dot(parallel, normal), 0.0f, 1e-6f);
}

TEST(MathVector, SlerpTurnsTheDirectionAndLerpsTheLength) {
    const float c = std::sqrt(0.5f);
    // Length and direction are blended separately: halfway between lengths 2 and 4 is 3, and the
    // direction is turned by 45 degrees.
    EXPECT_TRUE(
        Near(Vector3::Slerp(Vector3::right() * 2.0f, Vector3::forward() * 4.0f, 0.5f), Vector3(c, 0, c) * 3.0f));
    // One third of the 90 degrees is 30, giving (cos 30, 0, sin 30).
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right(), Vector3::forward(), 1.0f / 3.0f), Vector3(0.8660254f, 0, 0.5f)));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right(), Vector3::forward() * 2.0f, 5.0f), Vector3::forward() * 2.0f));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right(), Vector3::forward(), -1.0f), Vector3::right()));
    // Opposite directions have no unique plane; any perpendicular halfway direction will do.
    Vector3 half = Vector3::Slerp(Vector3::right(), Vector3::left(), 0.5f);
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::right()), 0.0f, 1e-5f);
    // The zero vector has no direction to turn from, so the result follows up, with half of its
    // length 2.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero(), Vector3::up() * 2.0f, 0.5f), Vector3::up()));
}

TEST(MathVector, RotateTowardsLimitsTurnAndLengthChange) {
    const float c = std::sqrt(0.5f);
    // The turn limit is in radians and the length limit in units. 45 of the 90 degrees are turned,
    // and the length grows from 1 to 1.5 instead of 3.
    Vector3 quarter = Vector3::RotateTowards(Vector3::right(), Vector3::forward() * 3.0f, Mathf::PI / 4, 0.5f);
    EXPECT_TRUE(Near(quarter, Vector3(c, 0, c) * 1.5f));
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::right(), Vector3::forward() * 3.0f, 10.0f, 10.0f),
                     Vector3::forward() * 3.0f));
    // Turning away stops once the vector points opposite the target.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::right(), Vector3::forward(), -10.0f, 0.0f), Vector3::back()));
    // From zero the target's direction is taken at once, and only the length is limited, to 1 of
    // 4.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::zero(), Vector3::up() * 4.0f, 1.0f, 1.0f), Vector3::up()));
}

TEST(MathVector, SmoothDampReachesTargetWithoutOvershoot) {
    const Vector3 target(4, -2, 8);
    Vector3 position = Vector3::zero();
    Vector3 velocity = Vector3::zero();
    float previousDistance = Vector3::Distance(position, target);
    // 240 frames of 1/60 second are 4 seconds, ten times the smoothing time of 0.4.
    for (int frame = 0; frame < 240; ++frame) {
        // The velocity is updated by reference and must be kept between calls, as it carries the
        // motion from frame to frame.
        position = Vector3::SmoothDamp(position, target, velocity, 0.4f, 1.0f / 60.0f);
        float distance = Vector3::Distance(position, target);
        // ASSERT ends the test at the first bad frame, so one fault does not produce hundreds of
        // messages.
        ASSERT_LE(distance, previousDistance + 1e-6f) << "frame " << frame;
        // The path starts at the origin, so target itself is the travel direction, and a negative
        // dot product means the position has gone beyond it.
        ASSERT_GE(Vector3::Dot(target - position, target), -1e-6f) << "overshot at frame " << frame;
        previousDistance = distance;
    }
    EXPECT_TRUE(Near(position, target, 1e-2f));

    // A long step that would carry past the target lands on it and stops.
    velocity = {50, 0, 0};
    // At 50 units per second, 0.1 seconds could carry the point 5 units with only 1 to go. The
    // velocity must also be cleared, or the next call would push off the target again.
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::zero(), Vector3::right(), velocity, 0.3f, 0.1f), Vector3::right());
    EXPECT_EQ(velocity, Vector3::zero());

    Vector2 flat = Vector2::zero();
    Vector2 flatVelocity = Vector2::zero();
    // The speed cap of 2 over 60 frames of 1/60 second allows at most 2 units, although the target
    // is 100 away. The lower bound of 1.5 shows that the cap is nearly used.
    for (int frame = 0; frame < 60; ++frame)
        flat = Vector2::SmoothDamp(flat, {100, 0}, flatVelocity, 0.1f, 2.0f, 1 / 60.0f);
    EXPECT_LE(flat.x, 2.0f);
    EXPECT_GT(flat.x, 1.5f);
    flatVelocity = {0, -50};
    EXPECT_EQ(Vector2::SmoothDamp(Vector2::zero(), Vector2::down(), flatVelocity, 0.3f, 0.1f), Vector2::down());
    EXPECT_EQ(flatVelocity, Vector2::zero());
}

TEST(MathVector, IndexingConversionsAndApproximateEquality) {
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v[0] + v[1] + v[2], 11.0f);
    // A bad index throws instead of reading beyond the components, and negative indices are
    // covered as well.
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
    Vector4 h(1, 2, 3, 4);
    h[3] = 9;
    EXPECT_EQ(h.w, 9.0f);
    EXPECT_THROW(h[4], std::out_of_range);

    EXPECT_EQ(Vector3(Vector2(1, 2), 5), Vector3(1, 2, 5));
    EXPECT_EQ(Vector2(Vector3(1, 2, 5)), Vector2(1, 2));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1).xyz(), Vector3(1, 2, 3));

    // Equality forgives a difference of 1e-6 but not 1e-4.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1 + 1e-6f, 2, 3 - 1e-6f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1 + 1e-4f, 2, 3));
    // Negation and scaling give (-2, 4, -6), and the halved vector adds (1, 0, 3).
    EXPECT_EQ(-Vector3(1, -2, 3) * 2.0f + Vector3(2, 0, 6) / 2.0f, Vector3(-1, 4, -3));
    EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1, 2, 3)");
    // Numbers print in short form, so the float nearest to -0.1 does not show its extra digits.
    EXPECT_EQ(Vector2(0.5f, -0.1f).ToString(), "(0.5, -0.1)");
}

TEST(MathVector, Vector2AnglesAreCounterClockwisePositive) {
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
    // A half turn could carry either sign, and the positive one is expected.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::left()), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, -1}), 135.0f, 1e-4f);
    EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::up()), 0.0f);
    // The perpendicular is a quarter turn counter-clockwise, matching the positive angle
    // direction.
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
}

}  // namespace
}  // namespace engine
