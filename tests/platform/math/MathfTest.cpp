/*
 * Pins the scalar maths helpers to worked values, with most weight on the edges: clamped and
 * unclamped blending, angles across the 360 seam, ties in rounding, and floats that do not fit an
 * int. The damping tests feed each result and its velocity back in, frame after frame, because
 * their guarantees concern the whole path and not a single call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/math/Mathf.h"

namespace engine {
namespace {

TEST(MathMathf, LerpClampsTWhileUnclampedAndInverseLerpBehave) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    // Only t is clamped, never the result. Blending 10 to 0 at 1.5 stops at 0 when clamped and
    // runs on to 10 - 15 = -5 when not.
    const Case cases[] = {
        {0, 10, -1, 0, -10}, {0, 10, 0.25f, 2.5f, 2.5f}, {0, 10, 2, 10, 20}, {10, 0, 1.5f, 0, -5}, {-4, 4, 1, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.clamped);
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 2.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 0, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, -5), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 50), 1.0f);
    // An empty range has no meaningful position, and 0 is expected instead of the result of
    // dividing by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 7), 0.0f);
}

TEST(MathMathf, DeltaAngleIsShortestSignedTurnInHalfOpenRange) {
    struct Case {
        float current, target, delta;
    };
    // The range is above -180 up to and including 180, so a half turn is always +180, even from 0
    // to -180. From 350 to 10 the plain difference of -340 becomes 20.
    const Case cases[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 180, 180},  {180, 0, 180},       {0, -180, 180}, {0, 540, 180},
        {720, 1, 1},   {-45, 45, 90},  {0, 181, -179}, {0, 179.5f, 179.5f}, {359, 0, 1},    {0, 359, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    // Sweeps several turns both ways. The last check is independent of how the delta was computed:
    // 30 plus the delta must differ from the target by a whole number of turns. The step of 7.25
    // is exact in binary, so the loop gathers no rounding error.
    for (float target = -720.0f; target <= 720.0f; target += 7.25f) {
        float delta = Mathf::DeltaAngle(30.0f, target);
        EXPECT_GT(delta, -180.0f) << target;
        EXPECT_LE(delta, 180.0f) << target;
        EXPECT_NEAR(std::remainder(30.0f + delta - target, 360.0f), 0.0f, 1e-3f) << target;
    }
}

TEST(MathMathf, LerpAngleCrossesTheSeamTheShortWayAndClampsT) {
    struct Case {
        float a, b, t, expected;
    };
    // The result is the start plus a share of the shortest turn and is not wrapped. From 350 to 10
    // the turn is 20, so halfway is 360 and the clamped end is 370, not 10.
    const Case cases[] = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 270, 0.5f, -45},
        {350, 10, 2, 370},    {350, 10, -1, 350}, {90, 100, 0.5f, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f);
    }
}

TEST(MathMathf, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, maxDelta, expected, expectedAngle;
    };
    // For 350 to 10 by 5 the plain version goes down to 345 and the angle version up to 355. When
    // the step covers the remaining turn, the angle version returns the target as given, 10, and
    // not 370.
    const Case cases[] = {
        {0, 10, 3, 3, 3},    {0, 10, 30, 10, 10},    {10, 0, 3, 7, 7},
        {-5, -5, 1, -5, -5}, {350, 10, 5, 345, 355}, {350, 10, 50, 300, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
        EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expectedAngle);
    }
    // Three steps reach about 0.9 and the fourth must land on the target itself. The exact
    // comparison matters to callers that wait for arrival with ==.
    float value = 0.0f;
    for (int i = 0; i < 5; ++i) value = Mathf::MoveTowards(value, 1.0f, 0.3f);
    EXPECT_EQ(value, 1.0f);
}

TEST(MathMathf, SignCountsZeroAsPositive) {
    const float inf = std::numeric_limits<float>::infinity();
    // Negative zero counts as positive like plain zero, so a test of the sign bit would be wrong
    // here.
    const std::pair<float, float> cases[] = {{0.0f, 1},     {-0.0f, 1}, {2.0f, 1}, {-3.0f, -1},
                                             {-1e-30f, -1}, {inf, 1},   {-inf, -1}};
    for (auto [f, sign] : cases) EXPECT_EQ(Mathf::Sign(f), sign) << f;
}

TEST(MathMathf, RoundAndRoundToIntSendHalvesToEven) {
    // Ties go to the even neighbour. The values next to 0.5 and near 2^23 catch the floor(x + 0.5)
    // shortcut: in float, 0.49999997 + 0.5 rounds up to 1, and 8388609 + 0.5 rounds to 8388610.
    const std::pair<float, float> cases[] = {
        {2.5f, 2},   {3.5f, 4},        {-2.5f, -2},           {-3.5f, -4},           {0.5f, 0},
        {1.5f, 2},   {-0.5f, 0},       {-1.5f, -2},           {2.4999998f, 2},       {2.5000002f, 3},
        {-2.6f, -3}, {0.49999997f, 0}, {8388607.5f, 8388608}, {8388609.0f, 8388609}, {-0.49999997f, 0},
    };
    for (auto [input, expected] : cases) {
        EXPECT_EQ(Mathf::Round(input), expected) << input;
        EXPECT_EQ(Mathf::RoundToInt(input), static_cast<int>(expected)) << input;
    }
}

TEST(MathMathf, ToIntConversionsFloorCeilAndSaturate) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
    // Casting a float that does not fit an int is undefined in C++, so the helpers must limit the
    // value before the cast. NaN has no nearest limit and gives 0.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::infinity()), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathMathf, RepeatAndPingPongWrapIntoRange) {
    struct Case {
        float t, length, repeat;
    };
    // Negative input wraps upwards, unlike std::fmod, which keeps the sign: -1 becomes 359. Exact
    // multiples of the length give 0.
    const Case repeats[] = {{370, 360, 10}, {-1, 360, 359},  {720, 360, 0},
                            {-720, 360, 0}, {5.5f, 2, 1.5f}, {-0.25f, 1, 0.75f}};
    for (const Case& c : repeats) EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
    // The true value is just below 360 and must not come back as 360 itself.
    float seam = Mathf::Repeat(-1e-7f, 360.0f);
    // Adding 360 to -1e-7 rounds to exactly 360 in float, so the upper bound needs its own
    // handling to stay exclusive.
    EXPECT_GE(seam, 0.0f);
    EXPECT_LT(seam, 360.0f);

    // With length 2 the pattern repeats every 4. For 6.5 the position in the cycle is 2.5, on the
    // way back, which gives 4 - 2.5 = 1.5.
    const std::pair<float, float> pingPongs[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}, {6.5f, 1.5f}};
    for (auto [t, expected] : pingPongs) EXPECT_FLOAT_EQ(Mathf::PingPong(t, 2.0f), expected) << t;
}

TEST(MathMathf, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool equal;
    };
    // The allowed gap grows with the values: 0.5 is close enough at a million, while 0.00001 is
    // too much at 1. Near zero a tiny fixed gap remains, so 1e-40 equals 0 but 1e-30 does not.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false}, {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2.0f, false},
        {0.0f, 1e-40f, true},       {0.0f, 1e-30f, false},   {-1.0f, 1.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(MathMathf, SmoothDampSettlesWithoutOvershootInEitherDirection) {
    const std::pair<float, float> runs[] = {{0.0f, 10.0f}, {10.0f, -3.0f}};
    for (auto [from, to] : runs) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        float value = from;
        float velocity = 0.0f;
        // Multiplying by the direction lets the same two checks serve rising and falling runs:
        // each step must not move back and must not pass the target.
        float direction = Mathf::Sign(to - from);
        for (int frame = 0; frame < 180; ++frame) {
            // The velocity is passed by reference and carries the motion between frames, so it
            // must be kept by the caller. 180 frames make three seconds, ten times the smoothing
            // time.
            float next = Mathf::SmoothDamp(value, to, velocity, 0.3f, 1.0f / 60.0f);
            ASSERT_GE((next - value) * direction, 0.0f) << "turned back at frame " << frame;
            ASSERT_LE((next - to) * direction, 0.0f) << "overshot at frame " << frame;
            value = next;
        }
        EXPECT_NEAR(value, to, 0.01f);
    }
}

TEST(MathMathf, SmoothDampHonoursMaxSpeedAndStepSize) {
    float value = 0.0f;
    float velocity = 0.0f;
    // Sixty frames are one second, so a limit of 5 per second allows at most 5 units. Passing 4
    // shows that the limit, and not slow smoothing, sets the pace.
    for (int frame = 0; frame < 60; ++frame) value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 5.0f, 1 / 60.0f);
    EXPECT_LE(value, 5.0f);
    EXPECT_GT(value, 4.0f);

    velocity = 3.0f;
    // A frame of zero length must change neither the value nor the velocity, so a paused game
    // resumes with its motion intact.
    EXPECT_EQ(Mathf::SmoothDamp(2.0f, 8.0f, velocity, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);

    // A long step that would carry past the target lands on it and stops.
    velocity = 50.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.3f, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);

    // The angle variant heads up through 360 rather than back down through 180.
    float angle = 350.0f;
    velocity = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        float next = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 1 / 60.0f);
        ASSERT_GE(next, angle) << frame;
        angle = next;
    }
    // The angle keeps counting past 360 and settles at 370, the turn of 10 degrees nearest to the
    // start.
    EXPECT_NEAR(angle, 370.0f, 0.01f);
}

TEST(MathMathf, SmoothStepClampAndListExtremes) {
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5.0f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp01(0.3f), 0.3f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f}), 7.0f);
    // An empty list gives 0, not an error or a lowest value.
    EXPECT_EQ(Mathf::Max({}), 0.0f);
}

TEST(MathMathf, PowerOfTwoHelpers) {
    // INT_MIN has a single bit set, so the usual bit trick alone would accept it; zero and
    // negative values must be ruled out separately.
    const std::pair<int, bool> powers[] = {{0, false}, {1, true},   {2, true},        {3, false},
                                           {64, true}, {-8, false}, {INT_MIN, false}, {1 << 30, true}};
    for (auto [value, isPower] : powers) EXPECT_EQ(Mathf::IsPowerOfTwo(value), isPower) << value;

    // Ties go up: 6 lies midway between 4 and 8 and gives 8. INT_MAX is nearest to 2^31, which an
    // int cannot hold, so the result stays at 2^30. Zero and negative input give 0.
    const std::pair<int, int> closest[] = {{0, 0}, {-5, 0}, {1, 1}, {3, 4}, {5, 4}, {6, 8}, {7, 8}, {12, 16},
                                           {1000, 1024}, {1 << 30, 1 << 30}, {INT_MAX, 1 << 30}};
    for (auto [value, expected] : closest) EXPECT_EQ(Mathf::ClosestPowerOfTwo(value), expected) << value;
}

}  // namespace
}  // namespace engine
