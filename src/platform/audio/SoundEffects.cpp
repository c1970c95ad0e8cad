// The loops and effects of the sound bank.
#include <array>
#include <cmath>
#include <numbers>

#include "platform/audio/SoundRecipes.h"
#include "platform/audio/Synth.h"

namespace engine::synth {
namespace {

constexpr double Tau = 2.0 * std::numbers::pi;

std::vector<float> Buffer(double seconds) { return std::vector<float>(std::size_t(Frames(seconds)), 0.0f); }
double At(std::size_t i) { return double(i) / Rate; }

// A tone gliding from `from` down (or up) to `to` Hz with time constant `settle`, its phase summed sample by sample.
class Glide {
public:
    Glide(double from, double to, double settle) : from(from), to(to), settle(settle) {}
    float Next(double t) {
        // Adds the cycles covered in one sample, so the pitch can change without a jump in phase.
        // Call it once per sample in order: t sets only the frequency. From 170 to 60 Hz with
        // settle 0.05, the tone is at about 100 Hz after 0.05 s.
        cycles += (to + (from - to) * std::exp(-t / settle)) / Rate;
        return SinCycles(cycles);
    }

private:
    double from, to, settle;
    double cycles = 0;
};

}  // namespace

std::vector<float> EngineLoop() {
    // The crank turns 20 times in the one-second loop and every partial and wobble has whole cycles in it, so the
    // loop point is just another sample. Pitch 1 is idle.
    constexpr int period = Rate / 20;
    // Multiples of 20 Hz up to 1600 Hz.
    constexpr int partials = 80;
    Noise rng(0xE1617u);
    std::array<float, partials> amp{};
    std::array<double, partials> phase{};
    for (int k = 1; k <= partials; ++k) {
        const double f = 20.0 * k;
        double a = std::pow(double(k), -0.7);
        if (k % 2 == 0) a *= 1.6;  // a four-cylinder fires twice per turn
        // Three bumps lift the partials near 40, 420 and 1100 Hz. Partial 2, at 40 Hz, starts at
        // 2^-0.7 * 1.6, about 0.98, and ends near 3.4.
        a *= 1.0 + 2.5 * std::exp(-std::pow((f - 40.0) / 25.0, 2)) + 1.2 * std::exp(-std::pow((f - 420.0) / 150.0, 2)) +
             0.6 * std::exp(-std::pow((f - 1100.0) / 300.0, 2));
        amp[std::size_t(k - 1)] = float(a);
        // Scattered phases keep the partials from lining up into one sharp spike per turn.
        phase[std::size_t(k - 1)] = rng.Uniform();
    }
    // One turn of the crank is computed once and read 20 times over, which saves summing 80 sines
    // for every sample of the loop.
    std::vector<float> table(period);
    for (int n = 0; n < period; ++n) {
        float s = 0.0f;
        for (int k = 1; k <= partials; ++k)
            s += amp[std::size_t(k - 1)] * SinCycles(double(k) * n / period + phase[std::size_t(k - 1)]);
        table[std::size_t(n)] = s;
    }
    std::vector<float> out = Buffer(1.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = At(i);
        // Slow swells of 3 and 7 cycles per loop make the repeated turns differ in level, by at
        // most 17% either way.
        const float lump = 1.0f + 0.12f * SinCycles(3.0 * t) + 0.05f * SinCycles(7.0 * t + 0.25);
        out[i] = table[i % period] * lump;
    }
    Normalize(out, 0.8f);
    return out;
}

std::vector<float> SkidLoop() {
    // A squeal with vibrato over a band of hiss; whole cycles of everything in one second.
    Noise rng(0x5C1Du);
    std::vector<Oscillator> hiss, wobble;
    for (int k = 0; k < 40; ++k) {
        // Whole hertz means whole cycles in the one-second loop; a fraction would leave a step at
        // the loop point.
        const double hz = std::round(1800.0 + 2400.0 * rng.Uniform());
        // Drawn in a statement of its own, because C++ does not fix the order in which arguments
        // are evaluated and a changed order of draws would change the sound.
        const double phase = rng.Uniform();
        hiss.emplace_back(hz, phase);
        const double wobbleHz = std::round(1.0 + 8.0 * rng.Uniform());
        wobble.emplace_back(wobbleHz, rng.Uniform());
    }
    std::vector<float> out = Buffer(1.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = At(i);
        // The integral of 980 + 45 * cos(Tau * 6 * t) Hz, so the squeal swings between 935 and
        // 1025 Hz six times a second. At t = 1 the sine term is back at zero and c is exactly 980
        // cycles.
        const double c = 980.0 * t + 45.0 / (Tau * 6.0) * std::sin(Tau * 6.0 * t);
        // The squeal and two overtones, with a level that moves between 0.5 and 1.0 four times a
        // second.
        float s = (SinCycles(c) + 0.4f * SinCycles(2 * c) + 0.15f * SinCycles(3 * c)) *
                  (0.75f + 0.25f * SinCycles(4.0 * t + 0.3));
        for (std::size_t k = 0; k < hiss.size(); ++k) s += 0.05f * hiss[k].Next() * (1.0f + 0.5f * wobble[k].Next());
        out[i] = s;
    }
    Normalize(out, 0.7f);
    return out;
}

std::vector<float> SirenLoop() {
    // One wail per two-second loop: 1000 ± 400 Hz; the sweep integrates to whole cycles over the loop.
    constexpr double loop = 2.0, centre = 1000.0, swing = 400.0;
    const std::array<float, 6> timbre{1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f};
    std::vector<float> out = Buffer(loop);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = At(i);
        // The frequency is the slope of c: 1400 Hz at 0.5 s and 600 Hz at 1.5 s. At 2 s the cosine
        // term vanishes and c is 2000 whole cycles, which closes the loop.
        const double c = centre * t + swing * loop / Tau * (1.0 - std::cos(Tau * t / loop));
        out[i] = Harmonics(c, timbre);
    }
    Normalize(out, 0.6f);
    return out;
}

std::vector<float> Horn() {
    // Two buzzy tones a third apart, as car horns are tuned.
    const std::array<float, 11> odd{1.0f, 0, 0.33f, 0, 0.2f, 0, 0.14f, 0, 0.11f, 0, 0.09f};
    const Adsr env{0.012f, 0.05f, 0.85f, 0.09f};
    LowPass soften(3000.0f);
    // 525 / 420 is 5:4, a pure major third.
    Oscillator low(420.0), high(525.0);
    std::vector<float> out = Buffer(0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float cosLow, cosHigh;
        const float sinLow = low.Next(&cosLow), sinHigh = high.Next(&cosHigh);
        const float tone = Harmonics(sinLow, cosLow, odd) + Harmonics(sinHigh, cosHigh, odd);
        // The filter runs after the envelope, so it also rounds off the attack. It carries state
        // from sample to sample and must see them in order.
        out[i] = soften.Process(tone * env.At(float(At(i)), 0.7f));
    }
    Normalize(out, 0.7f);
    FadeEdges(out, 0.002, 0.005);
    return out;
}

std::vector<float> Tick() {
    Noise rng(0x71C4u);
    std::vector<float> out = Buffer(0.05);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(At(i));
        // A tone and its octave, with a weaker noise burst that has the shorter decay and so
        // colours mainly the start.
        out[i] = Strike(t, 0.0005f, 0.006f) * (SinCycles(1700.0 * t) + 0.6f * SinCycles(3400.0 * t)) +
                 0.3f * rng.Next() * Strike(t, 0.0003f, 0.002f);
    }
    Normalize(out, 0.5f);
    FadeEdges(out, 0.0003, 0.01);
    return out;
}

std::vector<float> Click() {
    std::vector<float> out = Buffer(0.035);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(At(i));
        // The 1150 Hz tone, an octave lower and half as strong, has twice the decay and outlasts
        // the 2300 Hz one.
        out[i] = Strike(t, 0.0004f, 0.005f) * SinCycles(2300.0 * t) +
                 0.5f * Strike(t, 0.0004f, 0.01f) * SinCycles(1150.0 * t);
    }
    Normalize(out, 0.5f);
    FadeEdges(out, 0.0003, 0.008);
    return out;
}

std::vector<float> Hit() {
    Noise rng(0x417u);
    LowPass dull(900.0f);
    Glide body(170.0, 60.0, 0.05);
    std::vector<float> out = Buffer(0.4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(At(i));
        // The falling tone gives the weight of the blow and the low-passed noise its dull slap,
        // which has the shorter decay.
        out[i] = Strike(t, 0.002f, 0.08f) * body.Next(t) + 0.8f * Strike(t, 0.001f, 0.035f) * dull.Process(rng.Next());
    }
    Normalize(out, 0.85f);
    FadeEdges(out, 0.001, 0.05);
    return out;
}

std::vector<float> Crash() {
    // A low thump, a burst of noise, ringing sheet metal and two late bits of debris.
    Noise rng(0xC4A5u);
    LowPass crunch(2500.0f), debrisBody(1500.0f);
    Glide thump(135.0, 45.0, 0.06);
    // The frequencies are not multiples of a common tone (1187 / 523 is about 2.27), which makes
    // the ring metallic rather than musical.
    const std::array<double, 6> metalHz{523, 1187, 1733, 2411, 3120, 4480};
    const std::array<float, 6> metalAmp{0.5f, 0.4f, 0.35f, 0.25f, 0.2f, 0.12f};
    const std::array<float, 6> metalDecay{0.5f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f};
    std::vector<Oscillator> metal;
    // Staggered starting phases of 0, 0.17, 0.34 and so on keep the partials from starting in
    // step.
    for (std::size_t k = 0; k < metalHz.size(); ++k) metal.emplace_back(metalHz[k], 0.17 * double(k));
    std::vector<float> out = Buffer(1.3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(At(i));
        float s = Strike(t, 0.002f, 0.22f) * crunch.Process(rng.Next());
        s += 1.2f * Strike(t, 0.002f, 0.12f) * thump.Next(t);
        for (std::size_t k = 0; k < metal.size(); ++k)
            s += metalAmp[k] * Strike(t, 0.003f, metalDecay[k]) * metal[k].Next();
        // This is the second draw of the sample, after the one for the crunch; adding, removing or
        // swapping draws changes all the noise that follows.
        const float n = rng.Next();
        // Subtracting the low-passed noise leaves its high part. The filter runs from the first
        // sample, so it has settled long before the debris at 0.2 s and 0.38 s.
        const float bright = n - debrisBody.Process(n);
        s += 0.4f * bright * (Strike(t - 0.2f, 0.001f, 0.05f) + 0.7f * Strike(t - 0.38f, 0.001f, 0.04f));
        out[i] = s;
    }
    Normalize(out, 0.9f);
    FadeEdges(out, 0.001, 0.05);
    return out;
}

std::vector<float> Door() {
    // The latch, then the door's weight landing in its frame.
    Noise rng(0xD002u);
    LowPass rattle(600.0f);
    Glide thud(115.0, 55.0, 0.04);
    std::vector<float> out = Buffer(0.6);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(At(i));
        // The thud starts 12 ms after the latch, and late is negative until then. The glide is not
        // stepped before that, so it begins at phase zero and close to its full 115 Hz.
        const float late = t - 0.012f;
        out[i] = 0.6f * Strike(t, 0.0005f, 0.004f) * (SinCycles(2100.0 * t) + 0.5f * SinCycles(3700.0 * t)) +
                 Strike(late, 0.003f, 0.1f) * (late > 0 ? thud.Next(late) : 0.0f) +
                 0.5f * Strike(late, 0.002f, 0.06f) * rattle.Process(rng.Next());
    }
    Normalize(out, 0.8f);
    FadeEdges(out, 0.0005, 0.05);
    return out;
}

std::vector<float> Coin() {
    // Two bell notes a fourth apart, the second left ringing.
    const std::array<double, 4> ratio{1.0, 2.0, 3.0, 4.2};
    const std::array<float, 4> amp{1.0f, 0.35f, 0.18f, 0.08f};
    auto bell = [&](double hz, float t, float decay) {
        float s = 0.0f;
        for (std::size_t k = 0; k < ratio.size(); ++k) s += amp[k] * SinCycles(hz * ratio[k] * t);
        return s * Strike(t, 0.002f, decay);
    };
    constexpr float second = 0.085f;
    std::vector<float> out = Buffer(0.9);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(At(i));
        // The linear ramp brings the first note to zero just as it is cut off at 0.085 s, so the
        // cut makes no click; halfway, at 0.0425 s, it is at half level.
        float s = t < second ? bell(NoteHz(83), t, 0.09f) * (1.0f - t / second) : 0.0f;
        // Evaluated from the first sample with a negative time, so the note's late entry depends
        // on Strike giving silence before zero.
        s += bell(NoteHz(88), t - second, 0.35f);
        out[i] = s;
    }
    Normalize(out, 0.6f);
    FadeEdges(out, 0.001, 0.08);
    return out;
}

}  // namespace engine::synth
