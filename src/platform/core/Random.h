#pragma once
// The game's random numbers: one seedable process-wide generator (xoshiro128**, seeded through splitmix64), so a
// seed gives the same sequence on every platform and compiler. Main thread only.
#include <array>
#include <cstdint>

namespace engine {

// The generator's whole state, to save and restore a sequence.
struct RandomState {
    std::array<uint32_t, 4> words{};
    bool operator==(const RandomState&) const = default;
};

struct Random {
    // The seed the generator starts from when nothing seeds it; the app seeds from --seed or the clock.
    static constexpr uint32_t kDefaultSeed = 0x5EED0001u;

    static void InitState(uint32_t seed);
    static RandomState state();
    // An all-zero state would make the generator return zeros forever; it is replaced by InitState(0)'s.
    static void SetState(const RandomState& state);

    // Uniform in [minInclusive, maxExclusive) without modulo bias. When maxExclusive <= minInclusive it returns
    // minInclusive and the generator does not advance.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform between the bounds, both reachable; swapped bounds give a value in [maxInclusive, minInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included (24-bit resolution).
    static float value();
    // The next raw 32 bits. Forced draws do not apply.
    static uint32_t NextUInt32();

    // Queues values for tests: the next integer Range calls, or the next float Range / value() calls, return
    // them in order (clamped into the range asked for) instead of drawing, and the generator does not advance.
    // A degenerate integer range still takes its forced value, so the n-th call gets the n-th value.
    static void PushForcedInt(int forced);
    static void PushForcedFloat(float forced);
    static void ClearForced();
};

}  // namespace engine
