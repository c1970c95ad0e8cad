/*
 * Produces random numbers from one process-wide generator. Seeding expands 32 bits into four state
 * words, each raw draw advances them, and the Range and value functions scale that draw to what
 * was asked for. They look first in a queue of forced values, one for integers and one for floats.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <deque>

namespace engine {
namespace {

// k must be 1 to 31, because shifting a 32-bit value by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Two mixing steps give four words, low half first; changing that order changes the sequence of
// every seed.
RandomState Seeded(uint32_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    return RandomState{{uint32_t(a), uint32_t(a >> 32), uint32_t(b), uint32_t(b >> 32)}};
}

struct Generator {
    RandomState state = Seeded(Random::kDefaultSeed);
    std::deque<int> forcedInts;
    std::deque<float> forcedFloats;

    uint32_t Next() {
        std::array<uint32_t, 4>& s = state.words;
        // The result is taken from s[1] before the state moves on. Each update below uses words
        // already changed above it, so their order matters.
        const uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Generator& Gen() {
    static Generator generator;
    return generator;
}

template <typename T>
bool PopForced(std::deque<T>& queue, T& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

}  // namespace

void Random::InitState(uint32_t seed) { Gen().state = Seeded(seed); }

RandomState Random::state() { return Gen().state; }

void Random::SetState(const RandomState& state) { Gen().state = state == RandomState{} ? Seeded(0) : state; }

int Random::Range(int minInclusive, int maxExclusive) {
    Generator& gen = Gen();
    // The empty range is handled before clamping, since std::clamp needs ordered bounds. A forced
    // 9 in Range(0, 5) gives 4.
    if (int forced; PopForced(gen.forcedInts, forced))
        return maxExclusive <= minInclusive ? minInclusive : std::clamp(forced, minInclusive, maxExclusive - 1);
    if (maxExclusive <= minInclusive) return minInclusive;

    // Subtracted in 64 bits, as the span can reach 2^32 - 1 and overflow an int.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Draws below 2^32 mod span would make the low results more likely; drawing again removes the bias.
    const uint64_t threshold = (uint64_t(1) << 32) % span;
    // For a span of 10 the threshold is 4294967296 mod 10 = 6: draws 0 to 5 are repeated, and the
    // remaining 4294967290 split evenly.
    uint64_t draw;
    do {
        draw = gen.Next();
    } while (draw < threshold);
    return int(int64_t(minInclusive) + int64_t(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float low = std::min(minInclusive, maxInclusive);
    const float high = std::max(minInclusive, maxInclusive);
    // The queue is read here first, because value() would clamp the forced number to 0..1 and it
    // would then be scaled.
    if (float forced; PopForced(Gen().forcedFloats, forced)) return std::clamp(forced, low, high);
    const double t = value();
    const double mixed = double(minInclusive) + (double(maxInclusive) - double(minInclusive)) * t;
    // Rounding must not step outside the bounds, so the ends stay exact.
    return std::clamp(float(mixed), low, high);
}

float Random::value() {
    Generator& gen = Gen();
    if (float forced; PopForced(gen.forcedFloats, forced)) return std::clamp(forced, 0.0f, 1.0f);
    constexpr uint32_t kTop = (1u << 24) - 1;
    // Dividing the top 24 bits by 2^24 - 1 makes 1 reachable: 16777215 / 16777215.
    return float(double(gen.Next() >> 8) / double(kTop));
}

uint32_t Random::NextUInt32() { return Gen().Next(); }

void Random::PushForcedInt(int forced) { Gen().forcedInts.push_back(forced); }
void Random::PushForcedFloat(float forced) { Gen().forcedFloats.push_back(forced); }

void Random::ClearForced() {
    Gen().forcedInts.clear();
    Gen().forcedFloats.clear();
}

}  // namespace engine
