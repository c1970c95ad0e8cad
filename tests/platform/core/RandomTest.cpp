/*
 * Pins the random source to exact reference values, then checks how 32-bit draws are mapped to
 * integers and floats. The state is global, so the tests seed it or set it outright before
 * drawing, and the golden values hold only for that order of calls. Forced values are a second
 * source that answers ahead of the generator. The statistical tests use fixed seeds, so their
 * outcome repeats from run to run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace engine {
namespace {

// Leaves the process-wide generator as it found it.
class RandomTest : public ::testing::Test {
protected:
    // Forced values left over from earlier code would answer this test's first draws, so they are
    // dropped before it starts.
    void SetUp() override {
        saved = Random::state();
        Random::ClearForced();
    }
    // Runs even when an ASSERT has ended the test early, so neither forced values nor a changed
    // state leak into the next one.
    void TearDown() override {
        Random::ClearForced();
        Random::SetState(saved);
    }

    // A state whose next raw draw is `bits`: the output depends on the second word only, through
    // rotl(s1 * 5, 7) * 9, which inverts with 9^-1 = 0x38E38E39 and 5^-1 = 0xCCCCCCCD modulo 2^32.
    static RandomState StateDrawing(uint32_t bits) {
        // Undoes the output steps in reverse: divide by 9, rotate right by 7, divide by 5. For
        // 0xFFFFFFFF, x is 0xC71C71C7, then 0x8F8E38E3, and the second word becomes 0x831C71C7.
        uint32_t x = bits * 0x38E38E39u;
        x = (x >> 7) | (x << 25);
        // The first word is 1 so that a draw of 0, which needs a zero second word, does not give
        // the all-zero state that SetState replaces.
        return RandomState{{1, x * 0xCCCCCCCDu, 0, 0}};
    }

    RandomState saved;
};

TEST_F(RandomTest, SeedingFollowsSplitMix64) {
    // splitmix64 from 0 yields 0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4: low word first.
    Random::InitState(0);
    EXPECT_EQ(Random::state(), (RandomState{{0x7b1dcdafu, 0xe220a839u, 0xa1b965f4u, 0x6e789e6au}}));
}

TEST_F(RandomTest, GeneratorIsXoshiro128StarStar) {
    Random::SetState(RandomState{{0x964D4A0Cu, 0xD40AB895u, 0xAD7FDECBu, 0x3006F0F0u}});
    EXPECT_EQ(Random::NextUInt32(), 0xF1391922u);
    EXPECT_EQ(Random::state(), (RandomState{{0x72410269u, 0xEF382C52u, 0x2E43BEC7u, 0x62432F20u}}));
    // Follows from the second word of the state above: 0xEF382C52 * 5 is 0xAC18DD9A, rotated left
    // by 7 it is 0x0C6ECD56, and times 9 it is 0x6FE53806.
    EXPECT_EQ(Random::NextUInt32(), 0x6FE53806u);
    EXPECT_EQ(Random::NextUInt32(), 0xA5BE2840u);
    EXPECT_EQ(Random::NextUInt32(), 0xF510EE70u);
}

// Integers, unit floats and a float range share one stream, so adding, removing or reordering a
// draw here shifts the expected values after it.
TEST_F(RandomTest, Seed42GoldenSequence) {
    Random::InitState(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 1000000));
    const std::vector<int> expectedInts = {835114, 204688, 111135, 295270, 88233, 630222, 343271, 566231};
    EXPECT_EQ(ints, expectedInts);
    const std::array<float, 3> expectedFloats = {0.8306475f, 0.6818391f, 0.7362412f};
    // Compared exactly, not within a tolerance: a change in how raw bits are turned into a float
    // must show up even in the last digit.
    for (float expected : expectedFloats) EXPECT_EQ(Random::value(), expected);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), -2.3212948f);
}

TEST_F(RandomTest, SameSeedSameSequenceAndStateRestores) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) out.push_back(float(Random::Range(-100, 100)) + Random::Range(0.0f, 1.0f));
        return out;
    };
    Random::InitState(7);
    const std::vector<float> first = draw();
    // Must be taken between the two runs: it marks the point from which the second sequence has to
    // replay.
    const RandomState middle = Random::state();
    const std::vector<float> second = draw();
    Random::InitState(7);
    EXPECT_EQ(draw(), first);
    Random::SetState(middle);
    EXPECT_EQ(draw(), second);
    Random::InitState(8);
    EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, AllZeroStateIsReplaced) {
    Random::SetState(RandomState{});
    EXPECT_NE(Random::state(), RandomState{});
    // A xoshiro state of all zeros would yield zero forever. A single zero draw is legitimate, so
    // two are combined.
    EXPECT_NE(Random::NextUInt32() | Random::NextUInt32(), 0u);
}

TEST_F(RandomTest, IntegerRangeExcludesTheTopAndDegenerateRangesGiveMin) {
    Random::InitState(1);
    bool seen[3] = {};
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(-1, 2);
        // These assertions also guard the array below, since a value outside -1..1 would index
        // past its ends.
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        seen[v + 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::Range(0, 1), 0);
    // When max is not above min, the result is min and the state must stay put, so such a call
    // does not shift later results.
    const RandomState before = Random::state();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(3, 1), 3);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(Random::state(), before) << "an empty range must not draw";

    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, which overflows int, so the width has to be computed in a wider or
        // unsigned type.
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        v = Random::Range(INT_MAX - 1, INT_MAX);
        ASSERT_EQ(v, INT_MAX - 1);
    }
}

TEST_F(RandomTest, RawDrawExtremesMapOntoBothEndsOfFloatRanges) {
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::value(), 1.0f);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    // Scaling by (max - min) and adding min can round to a neighbour of 0.7f, so exact equality
    // checks that the top end is hit and not passed.
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    // A reversed float range is still a range: the lowest draw gives the first argument and the
    // highest gives the second.
    EXPECT_EQ(Random::Range(7.0f, 2.0f), 2.0f);

    Random::SetState(StateDrawing(0));
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(StateDrawing(0));
    EXPECT_EQ(Random::Range(-3.5f, 9.0f), -3.5f);
    Random::SetState(StateDrawing(0));
    EXPECT_EQ(Random::Range(7.0f, 2.0f), 7.0f);
}

TEST_F(RandomTest, FloatRangesStayWithinTheirBounds) {
    Random::InitState(3);
    for (int i = 0; i < 20000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        v = Random::Range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
        v = Random::Range(10.0f, -10.0f);
        ASSERT_GE(v, -10.0f);
        ASSERT_LE(v, 10.0f);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST_F(RandomTest, ForcedDrawsComeFirstClampedAndLeaveTheGeneratorAlone) {
    Random::InitState(11);
    const RandomState before = Random::state();
    // An integer range of 0 to 10 has 9 as its largest result, so 99 is clamped to 9 and -99 to 0.
    Random::PushForcedInt(4);
    Random::PushForcedInt(99);
    Random::PushForcedInt(-99);
    Random::PushForcedInt(7);
    Random::PushForcedFloat(0.25f);
    Random::PushForcedFloat(5.0f);
    Random::PushForcedFloat(-1.0f);

    EXPECT_EQ(Random::Range(0, 10), 4);
    EXPECT_EQ(Random::Range(0, 10), 9);
    EXPECT_EQ(Random::Range(0, 10), 0);
    EXPECT_EQ(Random::Range(3, 3), 3);  // consumes the 7
    EXPECT_EQ(Random::value(), 0.25f);
    // The forced 5 is clamped to the upper bound, which floats may reach.
    EXPECT_EQ(Random::Range(1.0f, 2.0f), 2.0f);
    // With reversed bounds the clamp has to order them first; -1 lies between -4 and 4 and passes
    // unchanged.
    EXPECT_EQ(Random::Range(4.0f, -4.0f), -1.0f);
    EXPECT_EQ(Random::state(), before);

    Random::PushForcedInt(1);
    Random::PushForcedFloat(0.5f);
    Random::ClearForced();
    Random::InitState(11);
    // Had the forced 1 survived ClearForced, this draw would be 1 and the one after reseeding
    // would differ.
    const int expected = Random::Range(0, 1000000);
    Random::InitState(11);
    EXPECT_EQ(Random::Range(0, 1000000), expected);
}

TEST_F(RandomTest, DiceAreRoughlyUniform) {
    Random::InitState(42);
    constexpr int kDraws = 60000;
    std::array<int, 6> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[size_t(Random::Range(0, 6))];
    double chiSquare = 0;
    for (int count : counts) {
        const double expected = kDraws / 6.0;
        // Expected is 10000 a face. If every face were off by 100, each would add 1 and the sum
        // would be 6, well under the limit.
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // Five degrees of freedom: a fair die passes 30 for about one seed in 70,000.
    EXPECT_LT(chiSquare, 30.0);
}

// With a span of 3 * 2^30, reducing a 32-bit draw by modulo alone puts half the results in the lowest third.
TEST_F(RandomTest, WideIntegerRangesHaveNoModuloBias) {
    Random::InitState(5);
    constexpr int kDraws = 30000;
    const int top = 1 << 30;
    int lowestThird = 0;
    for (int i = 0; i < kDraws; ++i)
        if (Random::Range(INT_MIN, top) < INT_MIN + (1 << 30)) ++lowestThird;
    // The standard deviation of this share is about 0.0027, so 0.02 leaves ample room for chance
    // but still rejects the biased share of one half.
    EXPECT_NEAR(double(lowestThird) / kDraws, 1.0 / 3.0, 0.02);
}

}  // namespace
}  // namespace engine
