/*
 * These tests fix the rotation conventions of Quaternion: angle signs, Euler order, composition
 * order and units in degrees. Hand-checked axis turns establish the conventions first, and random
 * rotations then check identities such as inverse and round trips. Rotations are mostly compared
 * through SameRotation, since a quaternion and its negation describe the same turn. Degenerate
 * input gets its own cases, including zero vectors, parallel or opposite directions and gimbal
 * lock.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.h"
#include "platform/math/Quaternion.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;
using mathtest::TestRandom;

// The euler angles are in degrees, and output is where input must land after the turn.
struct Turn {
    Vector3 euler, input, output;
};

void ExpectTurns(const Turn& turn) {
    // EXPECT does not stop the caller's loop, so one bad turn still lets the later ones run, and
    // the message tells which turn failed.
    EXPECT_TRUE(Near(Quaternion::Euler(turn.euler) * turn.input, turn.output, 1e-5f))
        << "Euler" << turn.euler.ToString() << " * " << turn.input.ToString();
}

TEST(MathQuaternion, EulerTurnsClockwiseLookingDownEachAxis) {
    const Turn turns[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()}, {{0, 90, 0}, Vector3::right(), Vector3::back()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()}, {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},  {{90, 0, 0}, Vector3::up(), Vector3::forward()},
        {{-90, 0, 0}, Vector3::forward(), Vector3::up()},   {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{0, 0, 90}, Vector3::up(), Vector3::left()},       {{0, 0, 0}, Vector3(1, 2, 3), Vector3(1, 2, 3)},
    };
    for (const Turn& turn : turns) ExpectTurns(turn);
    // A default-constructed quaternion is the identity, not four zeros.
    EXPECT_EQ(Quaternion(), Quaternion::identity());
}

TEST(MathQuaternion, EulerAppliesRollThenPitchThenYaw) {
    // Each case lands somewhere else under any other order of the three turns.
    const Turn turns[] = {
        {{90, 90, 0}, Vector3::up(), Vector3::right()},
        {{0, 90, 90}, Vector3::forward(), Vector3::right()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
    };
    // Tracing {90, 90, 90} on right: roll takes it to up, pitch takes up to forward, and yaw takes
    // forward back to right.
    for (const Turn& turn : turns) ExpectTurns(turn);

    TestRandom random(7);
    for (int i = 0; i < 100; ++i) {
        // The range goes past a full turn in both directions, so angles outside 0 to 360 must work
        // without being wrapped by the caller.
        Vector3 e(random.Range(-400, 400), random.Range(-400, 400), random.Range(-400, 400));
        // The rightmost factor acts first, which puts roll about z before pitch about x and yaw
        // about y.
        Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), expected)) << e.ToString();
    }
}

TEST(MathQuaternion, CompositionAppliesTheRightOperandFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // Pitch sends forward to down, which yaw leaves alone. In the swapped product yaw sends
    // forward to right, which pitch leaves alone.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward(), Vector3::right()));

    TestRandom random(11);
    for (int i = 0; i < 50; ++i) {
        Quaternion a = random.Rotation(), b = random.Rotation();
        Vector3 v = random.InCube(5);
        EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
        // Rotation keeps lengths.
        EXPECT_NEAR((a * v).magnitude(), v.magnitude(), 1e-4f);
    }
}

// Near a pitch of 90 or -90 degrees, yaw and roll turn about the same line, so only their
// combination can be recovered. The convention checked here puts all of it in yaw and sets roll to
// exactly 0. For example {90, 30, 45} reads back as about {90, 345, 0}, since roll subtracts from
// yaw when looking down, and {-90, 10, 20} as about {270, 30, 0}, since it adds when looking up.
TEST(MathQuaternion, EulerAnglesRoundTripIncludingGimbalLock) {
    struct Case {
        Vector3 euler;
        bool gimbal;
    };
    const Case cases[] = {
        {{0, 0, 0}, false},       {{30, 45, 60}, false},     {{-30, -45, -60}, false}, {{10, 350, 359}, false},
        {{89.9f, 10, 20}, false}, {{-89.9f, 200, 5}, false}, {{45, 0, 0}, false},      {{359.99f, 0.01f, 0}, false},
        {{120, 10, 20}, false},   {{180, 0, 0}, false},      {{0, 180, 0}, false},     {{0, 0, 180}, false},
        {{90, 30, 0}, true},      {{90, 30, 45}, true},      {{-90, 10, 20}, true},    {{270, 40, 0}, true},
        {{90, 0, 0}, true},       {{-90, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.ToString());
        Quaternion q = Quaternion::Euler(c.euler);
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper limit is exclusive. Wrapping a tiny negative angle by adding 360 can round
            // to exactly 360 in float, and that must not be returned.
            EXPECT_LT(e[i], 360.0f);
        }
        // Different angles may describe the same turn, so the rotation is compared first. {120,
        // 10, 20}, for instance, equals {60, 190, 200}.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << "read back " << e.ToString();
        if (c.gimbal) {
            // DeltaAngle folds 270 to -90, so one check covers looking straight down and straight
            // up.
            EXPECT_NEAR(Mathf::Abs(Mathf::DeltaAngle(0, e.x)), 90.0f, 1e-3f);
            EXPECT_EQ(e.z, 0.0f);
        } else if (Mathf::Abs(Mathf::DeltaAngle(0, c.euler.x)) < 90.0f) {
            // Inside the principal pitch range the very same angles come back.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(Mathf::DeltaAngle(c.euler[i], e[i]), 0.0f, 1e-2f) << i;
        }
    }

    TestRandom random(3);
    for (int i = 0; i < 500; ++i) {
        // One rotation in five is a gimbal case. An odd i looks down and an even one looks up, and
        // multiples of 3 use Euler while the others use LookRotation. So i = 5 looks down through
        // LookRotation, and i = 15 looks down through Euler.
        bool gimbal = i % 5 == 0;
        float pitch = i % 2 ? 90.0f : -90.0f;
        // A look straight down or up carries float rounding that an exact pitch from Euler does not.
        Vector3 lookUp = Quaternion::AngleAxis(random.Range(0, 360), Vector3::up()) * Vector3::forward();
        Quaternion q = !gimbal      ? random.Rotation()
                       : i % 3 == 0 ? Quaternion::Euler(pitch, random.Range(0, 360), random.Range(0, 360))
                                    : Quaternion::LookRotation(pitch > 0 ? Vector3::down() : Vector3::up(), lookUp);
        Vector3 e = q.eulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << q.ToString();
        if (gimbal) {
            // Roll must be exactly 0 even when rounding leaves the pitch slightly off vertical, so
            // detecting gimbal lock needs some tolerance.
            EXPECT_EQ(e.z, 0.0f) << q.ToString();
        }
    }
}

TEST(MathQuaternion, InverseUndoesTheRotation) {
    TestRandom random(5);
    for (int i = 0; i < 50; ++i) {
        Quaternion q = random.Rotation();
        Vector3 v = random.InCube(10);
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    }
    Quaternion turn = Quaternion::AngleAxis(70, {1, 2, 3});
    // The axis is not of unit length, so this also relies on AngleAxis normalizing it.
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(turn), Quaternion::AngleAxis(-70, {1, 2, 3})));
    // This quaternion has length 2. Its conjugate times itself would be (0, 0, 0, 4), so an
    // inverse must also divide by the squared length to reach w = 1.
    Quaternion doubled(turn.x * 2, turn.y * 2, turn.z * 2, turn.w * 2);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(doubled) * doubled, Quaternion::identity()));
}

TEST(MathQuaternion, AngleAxisRoundTrips) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    // An angle above 180 must come back as given: 200 may not turn into 160 about the opposite
    // axis. Axes of other lengths come back normalized, so (0, 0, -3) reads as (0, 0, -1).
    const Case cases[] = {{30, Vector3::up()}, {200, {1, 1, 0}}, {90, {0, 0, -3}}, {359, Vector3::right()}};
    for (const Case& c : cases) {
        float angle = 0;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f) << c.axis.ToString();
        EXPECT_TRUE(Near(axis, c.axis.normalized()));
    }
    // Starting from -1 shows that ToAngleAxis writes the 0 itself. The identity has no axis of its
    // own, and right is the fixed answer.
    float angle = -1;
    Vector3 axis;
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::right());
    // A zero axis gives no direction to turn about, so the result is no rotation at all.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
}

TEST(MathQuaternion, LookRotationAlignsForwardAndKeepsUpClosest) {
    struct Case {
        Vector3 forward, up;
        // False when up is parallel to forward and so cannot settle the roll. Such cases check
        // only the forward direction and that the axes stay perpendicular with the right
        // handedness.
        bool upUsable;
    };
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), true}, {Vector3::right(), Vector3::up(), true},
        {Vector3::back(), Vector3::up(), true},    {{1, 1, 1}, Vector3::up(), true},
        {{-1, 0.2f, 0.3f}, {0, 0, 1}, true},       {{0, 0, 5}, {1, 1, 0}, true},
        {{0, -3, 0.5f}, Vector3::up(), true},      {Vector3::up(), Vector3::up(), false},
        {Vector3::down(), Vector3::up(), false},   {{2, 0, 0}, {-4, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward.ToString() + " up " + c.up.ToString());
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized()));
        EXPECT_TRUE(Near(q * Vector3::right(), Vector3::Cross(q * Vector3::up(), q * Vector3::forward())));
        if (c.upUsable) {
            // Up can only be met as closely as forward allows. For forward (1, 1, 1), removing the
            // forward part of (0, 1, 0) leaves (-1/3, 2/3, -1/3), which is then normalized.
            EXPECT_TRUE(Near(q * Vector3::up(), Vector3::ProjectOnPlane(c.up, c.forward).normalized()));
        }
    }
    // A zero forward gives the identity rather than an error.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity());

    TestRandom random(9);
    for (int i = 0; i < 50; ++i) {
        Quaternion q = random.Rotation();
        // Two perpendicular axes determine a rotation completely, so rebuilding from forward and
        // up must return the same one.
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(q * Vector3::forward(), q * Vector3::up()), q));
    }
}

TEST(MathQuaternion, FromToRotationTakesTheShortestTurn) {
    struct Case {
        Vector3 from, to;
        float angle;
    };
    // Opposite vectors have a zero cross product, so an axis has to be picked some other way, and
    // any perpendicular one gives the 180 degrees. The case with 1e-3 turns by only about 0.057
    // degrees, where the cosine is so close to 1 that float resolves the angle poorly.
    const Case cases[] = {
        {Vector3::right(), Vector3::forward(), 90},
        {Vector3::up(), Vector3::down(), 180},
        {Vector3::forward(), Vector3::back(), 180},
        {{1, 2, 3}, {-1, -2, -3}, 180},
        {{1, 1, 0}, {3, 3, 0}, 0},
        {{1, 0, 0}, {1, 1e-3f, 0}, 1e-3f * Mathf::Rad2Deg},
        {{0, 0, 1}, {0.1f, 0.2f, -0.9f}, Vector3::Angle({0, 0, 1}, {0.1f, 0.2f, -0.9f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // Inputs may differ in length, and a rotation cannot change length, so only directions are
        // compared.
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized(), 1e-5f));
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), c.angle, 1e-3f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(MathQuaternion, AngleBetweenRotationsIgnoresSign) {
    Quaternion q = Quaternion::Euler(20, 70, -10);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, -10, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, which float rounds away. An
    // arccosine of it would report 0 and fail this tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::up())), 0.01f, 1e-4f);
    // The result is the shorter way round: 270 degrees one way is 90 the other.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(270, Vector3::up())), 90.0f, 1e-3f);
}

TEST(MathQuaternion, SlerpLerpAndRotateTowards) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 2.0f), to));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, -1.0f), from));
    // Without clamping, t = 2 continues along the same arc to twice 90 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(from, to, 2.0f), Quaternion::Euler(0, 180, 0)));
    // 270 one way is 90 the other: both blends go the short way.
    const Quaternion longWay = Quaternion::AngleAxis(270, Vector3::up());
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, longWay, 0.5f), Quaternion::AngleAxis(-45, Vector3::up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, longWay, 0.5f), Quaternion::AngleAxis(-45, Vector3::up())));
    // At the midpoint a normalized linear blend matches Slerp by symmetry. Other fractions would
    // differ slightly, so they are not compared.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, 3.0f), to));
    // For such a small turn the cosine rounds to 1, and a sine derived from it would be 0. Slerp
    // has to blend without dividing by that, and the tighter tolerance makes sure the half turn is
    // not lost.
    Quaternion tiny = Quaternion::AngleAxis(0.001f, Vector3::right());
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(from, tiny, 0.5f), Quaternion::AngleAxis(0.0005f, Vector3::right()), 1e-6f));

    // The step limit is in degrees, and a limit larger than the remaining angle stops at the
    // target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30.0f), Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200.0f), to));
    // With no angle left, the step fraction would be 5 / 0, so equal rotations need to be handled.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5.0f), to));
}

}  // namespace
}  // namespace engine
