/*
 * Turns seeds, frequencies and times in seconds into float samples at the fixed Rate. The
 * generators hold state and give one sample per call, while the envelopes are pure functions of
 * time for the caller to multiply in. Oscillator hands out sine and cosine together so that
 * Harmonics can build its partials without more trigonometry. Normalize and FadeEdges work in
 * place on a finished buffer.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

float Noise::Next() { return Uniform() * 2.0f - 1.0f; }

float Noise::Uniform() {
    // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // A float holds 24 bits exactly, so the largest result is (2^24 - 1) / 2^24, just below 1.
    return float(state >> 8) / float(1u << 24);
}

LowPass::LowPass(float cutoff)
    : a(float(1.0 - std::exp(-2.0 * std::numbers::pi * double(cutoff) / Rate))) {}

float SinCycles(double cycles) {
    double frac = cycles - std::floor(cycles);
    return float(std::sin(2.0 * std::numbers::pi * frac));
}

Oscillator::Oscillator(double hz, double phaseCycles) : hz(hz), phase(phaseCycles) {
    const double w = 2.0 * std::numbers::pi * hz / Rate;
    ds = std::sin(w);
    dc = std::cos(w);
}

void Oscillator::Anchor() {
    double cycles = phase + hz * double(n) / Rate;
    cycles -= std::floor(cycles);
    s = std::sin(2.0 * std::numbers::pi * cycles);
    c = std::cos(2.0 * std::numbers::pi * cycles);
}

float Oscillator::Next(float* cosine) {
    // Rounding errors of the rotation pile up, so the first call and every 256th after it set s
    // and c afresh from the sample count.
    if (n % 256 == 0) Anchor();
    const float out = float(s);
    if (cosine) *cosine = float(c);
    // Both new values need the old pair, so s must not be overwritten before c is computed.
    const double s2 = s * dc + c * ds;
    c = c * dc - s * ds;
    s = s2;
    ++n;
    return out;
}

int Frames(double seconds) { return int(std::lround(seconds * Rate)); }

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

float Adsr::At(float t, float length) const {
    if (t < 0 || t >= length) return 0.0f;
    float level;
    if (t < attack) level = t / attack;
    else if (t < attack + decay) level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    else level = sustain;
    // Release scales the level of the moment, so short notes fade too: with sustain 0.55 reached,
    // release 0.09 and length 0.25, t = 0.2 gives 0.55 * 0.05 / 0.09, about 0.31.
    const float untilEnd = length - t;
    if (untilEnd < release) level *= untilEnd / release;
    return level;
}

float Strike(float t, float attack, float decay) {
    if (t < 0) return 0.0f;
    const float rise = t < attack ? t / attack : 1.0f;
    return rise * std::exp(-t / decay);
}

float Harmonics(double cycles, std::span<const float> amplitudes) {
    cycles -= std::floor(cycles);
    const double x = 2.0 * std::numbers::pi * cycles;
    return Harmonics(float(std::sin(x)), float(std::cos(x)), amplitudes);
}

float Harmonics(float sine, float cosine, std::span<const float> amplitudes) {
    // sin((k+1)x) = 2cos(x)sin(kx) - sin((k-1)x): one sine and one cosine for every partial.
    const double twoCos = 2.0 * double(cosine);
    double prev = 0.0, cur = sine, sum = 0.0;
    for (float a : amplitudes) {
        sum += a * cur;
        const double next = twoCos * cur - prev;
        prev = cur;
        cur = next;
    }
    return float(sum);
}

void Normalize(std::vector<float>& samples, float peak) {
    float top = 0.0f;
    for (float s : samples) top = std::max(top, std::abs(s));
    if (top <= 0.0f) return;
    const float k = peak / top;
    for (float& s : samples) s *= k;
}

void FadeEdges(std::vector<float>& samples, double fadeIn, double fadeOut) {
    const std::size_t n = samples.size();
    const auto ramp = [](std::size_t i, std::size_t len) {
        return float(0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(len)));
    };
    // At least one sample unless the buffer is empty, so ramp never divides by zero. In a short
    // buffer the two fades overlap and multiply.
    const std::size_t in = std::min(n, std::size_t(std::max(1, Frames(fadeIn))));
    const std::size_t out = std::min(n, std::size_t(std::max(1, Frames(fadeOut))));
    for (std::size_t i = 0; i < in; ++i) samples[i] *= ramp(i, in);
    // The last sample lands on exactly zero.
    for (std::size_t i = 0; i < out; ++i) samples[n - 1 - i] *= ramp(i, out);
}

}  // namespace engine::synth
