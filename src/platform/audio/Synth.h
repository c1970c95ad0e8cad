#pragma once
// Building blocks for the sounds the game synthesises at start-up: deterministic noise, envelopes, additive
// tones and the bookkeeping that makes loops seamless. Everything works on float samples at one rate.
#include <cstdint>
#include <span>
#include <vector>

namespace engine::synth {

constexpr int Rate = 44100;

// A fixed-seed generator, so every run synthesises the same samples (never the game's random stream).
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next();             // white noise in [-1, 1]
    float Uniform();          // [0, 1)
private:
    uint32_t state;
};

// A one-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(float cutoff);
    float Process(float x) {
        y += a * (x - y);
        return y;
    }

private:
    float a;
    float y = 0.0f;
};

// sin(2π·cycles), exact for large cycle counts.
float SinCycles(double cycles);

// A sine of fixed frequency, stepped by rotation and re-anchored to the exact phase every few hundred samples,
// so long runs cost a multiply per sample and never drift.
class Oscillator {
public:
    Oscillator(double hz, double phaseCycles = 0);
    float Next() { return Next(nullptr); }
    // Also gives the cosine, for Harmonics.
    float Next(float* cosine);

private:
    void Anchor();
    double hz, phase;
    int64_t n = 0;
    double s = 0, c = 1, ds = 0, dc = 1;
};
// Seconds to whole samples.
int Frames(double seconds);
// A note number (69 = A4 = 440 Hz) to Hz.
double NoteHz(int note);

// Attack, decay to a sustain level, release at the end of a note `length` seconds long; 0 outside it.
struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;
    float At(float t, float length) const;
};

// Rises from 0 over `attack` seconds, then falls as exp(-t / decay).
float Strike(float t, float attack, float decay);

// A periodic tone from harmonic amplitudes (index 0 is the fundamental) at `cycles` of the fundamental, or from
// the fundamental's sine and cosine.
float Harmonics(double cycles, std::span<const float> amplitudes);
float Harmonics(float sine, float cosine, std::span<const float> amplitudes);

// Scales so the largest magnitude is `peak` (a silent buffer stays silent).
void Normalize(std::vector<float>& samples, float peak);
// Raised-cosine fades over the first and last `seconds`, so a one-time sound starts and ends on zero.
void FadeEdges(std::vector<float>& samples, double fadeIn, double fadeOut);

}  // namespace engine::synth
