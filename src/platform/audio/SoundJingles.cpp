// The radio stations' jingles: a melody over a bass line, some with a light beat.
#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/SoundRecipes.h"
#include "platform/audio/Synth.h"

namespace engine::synth {
namespace {

struct Note {
    int pitch;    // note number, 60 = middle C
    float beat;   // start
    float beats;  // length
};

// The spans only point at the constexpr arrays below, which live as long as the program.
struct Arrangement {
    float bpm;
    std::span<const Note> melody;
    std::span<const Note> bass;
    // Amplitudes of the partials, fundamental first. A partial above Rate / 2 = 22050 Hz would
    // alias; pop's highest note, 84, is about 1046.5 Hz, so its fifth and last partial is near
    // 5233 Hz.
    std::span<const float> timbre;
    bool beat;
    // Should reach the end of the last note: pop's last notes start at beat 10 and last 2, hence
    // 12. It also sets how many beats Drums plays.
    float lengthBeats;
};

constexpr Note popMelody[] = {{72, 0, 1},    {76, 1, 1},    {79, 2, 1},    {76, 3, 1},    {77, 4, 1},
                              {81, 5, 1},    {84, 6, 1},    {81, 7, 1},    {79, 8, 0.5f}, {77, 8.5f, 0.5f},
                              {76, 9, 0.5f}, {74, 9.5f, 0.5f}, {72, 10, 2}};
constexpr Note popBass[] = {{48, 0, 4}, {41, 4, 4}, {43, 8, 2}, {48, 10, 2}};
constexpr float popTimbre[] = {1.0f, 0.5f, 0.3f, 0.15f, 0.08f};

constexpr Note loungeMelody[] = {{69, 0, 1.5f}, {72, 1.5f, 0.5f}, {76, 2, 1}, {74, 3, 1},   {72, 4, 1.5f},
                                 {69, 5.5f, 0.5f}, {67, 6, 1},     {69, 7, 1}, {65, 8, 3}};
constexpr Note loungeBass[] = {{41, 0, 1}, {45, 1, 1}, {48, 2, 1}, {45, 3, 1}, {46, 4, 1},
                               {50, 5, 1}, {53, 6, 1}, {50, 7, 1}, {41, 8, 3}};
constexpr float loungeTimbre[] = {1.0f, 0.2f, 0.05f};

constexpr Note rockMelody[] = {{69, 0, 0.5f},    {69, 0.5f, 0.5f}, {72, 1, 0.5f},    {74, 1.5f, 0.5f}, {76, 2, 1},
                               {74, 3, 0.5f},    {72, 3.5f, 0.5f}, {69, 4, 1},       {67, 5, 0.5f},    {69, 5.5f, 0.5f},
                               {72, 6, 0.5f},    {71, 6.5f, 0.5f}, {69, 7, 2}};
constexpr Note rockBass[] = {{45, 0, 2}, {41, 2, 2}, {43, 4, 2}, {45, 6, 3}};
constexpr float rockTimbre[] = {1.0f, 0.6f, 0.45f, 0.35f, 0.28f, 0.22f, 0.18f, 0.15f};

constexpr float bassTimbre[] = {1.0f, 0.3f, 0.1f};

// Adds into the buffer instead of overwriting, so the parts mix and notes may overlap in any
// order. Samples past the buffer's end are dropped.
void Play(std::vector<float>& out, std::span<const Note> notes, float secondsPerBeat, std::span<const float> timbre,
          const Adsr& env, float level) {
    for (const Note& n : notes) {
        const double hz = NoteHz(n.pitch);
        const float length = n.beats * secondsPerBeat;
        const std::size_t first = std::size_t(Frames(n.beat * secondsPerBeat));
        const std::size_t count = std::size_t(Frames(length));
        Oscillator tone(hz);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            float cosine;
            const float sine = tone.Next(&cosine);
            out[first + i] += level * env.At(float(i) / Rate, length) * Harmonics(sine, cosine, timbre);
        }
    }
}

void Drums(std::vector<float>& out, float secondsPerBeat, float beats, uint32_t seed) {
    // One generator runs on through all the hats, so they do not repeat the same noise, while the
    // seed keeps the part reproducible.
    Noise rng(seed);
    for (int b = 0; float(b) < beats; ++b) {
        // A kick on every beat, a hat between.
        // Each hit fades out over its last stretch, so cutting it off does not click.
        const auto tail = [](std::size_t i, std::size_t length) {
            return std::min(1.0f, float(length - i) / float(Frames(0.02)));
        };
        const std::size_t kick = std::size_t(Frames(b * secondsPerBeat));
        const std::size_t kickLength = std::size_t(Frames(0.3));
        double cycles = 0;
        for (std::size_t i = 0; i < kickLength && kick + i < out.size(); ++i) {
            const float t = float(i) / Rate;
            // The pitch falls from 150 Hz towards 50 Hz, about 87 Hz after 0.03 s. The phase is
            // summed per sample, since a changing frequency times t would give the wrong pitch.
            cycles += (50.0 + 100.0 * std::exp(-t / 0.03)) / Rate;
            out[kick + i] += 0.7f * Strike(t, 0.001f, 0.09f) * SinCycles(cycles) * tail(i, kickLength);
        }
        const std::size_t hat = std::size_t(Frames((b + 0.5) * secondsPerBeat));
        const std::size_t hatLength = std::size_t(Frames(0.1));
        float previous = 0.0f;
        for (std::size_t i = 0; i < hatLength && hat + i < out.size(); ++i) {
            const float n = rng.Next();
            // The difference of neighbouring noise samples weakens the low frequencies and leaves
            // a thin hiss.
            out[hat + i] += 0.18f * Strike(float(i) / Rate, 0.0005f, 0.02f) * (n - previous) * tail(i, hatLength);
            previous = n;
        }
    }
}

}  // namespace

std::vector<float> Jingle(int station) {
    static constexpr Arrangement stations[] = {
        {120, popMelody, popBass, popTimbre, true, 12},
        {96, loungeMelody, loungeBass, loungeTimbre, false, 11},
        {140, rockMelody, rockBass, rockTimbre, true, 9},
    };
    // Station 3 wraps to pop, but the drum seed below takes the unwrapped number, so its hats use
    // other noise.
    const Arrangement& a = stations[std::size_t(station) % std::size(stations)];
    const float spb = 60.0f / a.bpm;
    // The extra 0.4 s outlasts the 0.25 s fade-out, so the fade starts about 0.15 s after the last
    // beat and leaves the final note whole.
    std::vector<float> out(std::size_t(Frames(a.lengthBeats * spb + 0.4)), 0.0f);
    Play(out, a.melody, spb, a.timbre, Adsr{0.008f, 0.12f, 0.55f, 0.09f}, 1.0f);
    Play(out, a.bass, spb, bassTimbre, Adsr{0.01f, 0.1f, 0.7f, 0.08f}, 0.6f);
    if (a.beat) Drums(out, spb, a.lengthBeats, 0xBEA7u + uint32_t(station));
    Normalize(out, 0.7f);
    FadeEdges(out, 0.005, 0.25);
    return out;
}

}  // namespace engine::synth
