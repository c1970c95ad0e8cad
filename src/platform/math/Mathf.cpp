/*
 * Implements the scalar helpers that take more than a one-line formula: angle wrapping, stepped
 * and damped movement, rounding and powers of two. The angle functions rest on DeltaAngle, which
 * in turn rests on Repeat. The int conversions round first and then share one saturating cast. No
 * state is kept here, so the caller of SmoothDamp must hand the same velocity variable back on
 * each step.
 */
#include "platform/math/Mathf.h"

#include <climits>

namespace engine {
namespace {

int SaturateToInt(double value) {
    // NaN must go first because it fails both range tests and would reach the cast.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

float Mathf::LerpAngle(float a, float b, float t) {
    // The result is not wrapped: 350 to 10 at t = 0.5 gives 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach, the target is returned as given, not as current + delta. From 350 to 10, a
    // step of 30 returns 10, while a step of 5 returns 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20 below.
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

float Mathf::Repeat(float t, float length) {
    // fmod is exact, so the only rounding is the final wrap of a negative remainder.
    float r = std::fmod(t, length);
    if (r < 0.0f) r += length;
    // Adding length to a tiny negative remainder can round up to length itself, which would break
    // the half-open range.
    return r >= length ? 0.0f : r;
}

float Mathf::PingPong(float t, float length) {
    // One full bounce takes twice the length: with length 3, t = 4 gives 3 - 1 = 2.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap approximation of exp(-x), accurate enough for frame-sized steps.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to the target limits the speed. The target is then moved to match, and
    // the real one is kept for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Both sides agree when the output has passed the real target, so it snaps there and stops.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Round(float f) {
    // In double the fraction is exact, so only true halves take the tie branch.
    double value = f;
    double floor = std::floor(value);
    double fraction = value - floor;
    if (fraction > 0.5) return static_cast<float>(floor + 1.0);
    if (fraction < 0.5) return static_cast<float>(floor);
    // Works for negatives too: -2.5 has floor -3, which is odd, so the result is -2. Infinities
    // and NaN also end up here and come out unchanged.
    return static_cast<float>(std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0);
}

int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(static_cast<double>(f)));
}

int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(static_cast<double>(f)));
}

int Mathf::RoundToInt(float f) {
    return SaturateToInt(Round(f));
}

int Mathf::NextPowerOfTwo(int value) {
    constexpr int largest = 1 << 30;
    // Returning early keeps the shift below from overflowing int.
    if (value >= largest) return largest;
    int power = 1;
    while (power < value) power <<= 1;
    return power;
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    int next = NextPowerOfTwo(value);
    if (next <= value) return next;
    int previous = next >> 1;
    // For 5 the distances are 1 and 3, giving 4. For 6 both are 2, giving 8.
    return value - previous < next - value ? previous : next;
}

}  // namespace engine
