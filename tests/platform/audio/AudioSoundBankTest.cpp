// The synthesised sounds: the named list, determinism, seamless loops and clean edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/SoundBank.h"

namespace audiotest {
namespace {

using namespace engine;

// Keeps the clips' order, so comparing the result checks the order as well as the names.
std::vector<std::string> Names(const std::vector<AudioClipPtr>& clips) {
    std::vector<std::string> out;
    for (const auto& c : clips) out.push_back(c->name());
    return out;
}

// One float per sample is enough for a whole clip because the bank's sounds have a single channel,
// which the listing test checks.
std::vector<float> Samples(const AudioClip& clip) {
    std::vector<float> s(std::size_t(clip.samples()));
    clip.GetData(s, 0);
    return s;
}

// Magnitude of one frequency in the signal, normalised so a full-scale sine reads 1.
double Level(const std::vector<float>& s, double hz, int rate) {
    // Correlates the signal with a cosine and a sine, and hypot joins the two so the phase does
    // not matter. A sine of amplitude A over whole cycles sums to A * n / 2, hence the factor 2 /
    // n at the end. The signal must not be empty, as its size is the divisor.
    double re = 0, im = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double w = 2 * std::numbers::pi * hz * double(i) / rate;
        re += s[i] * std::cos(w);
        im += s[i] * std::sin(w);
    }
    return 2 * std::hypot(re, im) / double(s.size());
}

TEST(AudioSoundBank, ListsItsClipsByFolderInAFixedOrder) {
    const SoundBank& bank = SoundBank::Default();
    EXPECT_EQ(Names(bank.Folder("Sounds")), (std::vector<std::string>{"click", "hit", "crash", "door", "coin"}));
    EXPECT_EQ(Names(bank.Folder("Vehicle")),
              (std::vector<std::string>{"engine", "skid", "horn", "tick", "siren", "silence"}));
    EXPECT_EQ(Names(bank.Folder("Radio")), (std::vector<std::string>{"radio1", "radio2", "radio3"}));
    // A folder with no sounds gives an empty list and not an error.
    EXPECT_TRUE(bank.Folder("Music").empty());
    EXPECT_EQ(bank.Get("hit"), bank.Folder("Sounds")[1]);
    EXPECT_EQ(bank.Get("hi"), nullptr);  // names are whole
    for (const SoundBank::Sound& s : bank.Sounds()) {
        SCOPED_TRACE(s.clip->name());
        EXPECT_EQ(s.clip->channels(), 1);
        EXPECT_EQ(s.clip->frequency(), 44100);
        EXPECT_GT(s.clip->length(), 0.02f);
        EXPECT_LT(s.clip->length(), 8.0f);
    }
}

TEST(AudioSoundBank, EveryBuildHasTheSameSamples) {
    SoundBank again;
    const auto& a = SoundBank::Default().Sounds();
    const auto& b = again.Sounds();
    // Must stop the test on a mismatch, since the loop indexes b by a's size.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].clip->name());
        // Two banks hold separate clip objects, so the equal samples below come from synthesis
        // repeating itself and not from sharing.
        EXPECT_NE(a[i].clip, b[i].clip);
        EXPECT_EQ(a[i].clip->int16Data(), b[i].clip->int16Data());
    }
}

TEST(AudioSoundBank, LoopsJoinWithoutAStepOrAKink) {
    int loops = 0;
    for (const SoundBank::Sound& sound : SoundBank::Default().Sounds()) {
        if (!sound.loops) continue;
        ++loops;
        SCOPED_TRACE(sound.clip->name());
        const std::vector<float> s = Samples(*sound.clip);
        const std::size_t n = s.size();
        // Across the seam the wave moves and bends no more than it does anywhere inside the clip.
        float step = 0, bend = 0;
        // Starts at 1 and stops at n - 2 so both neighbours lie inside the clip and the seam
        // cannot raise its own limit. The step is the largest first difference, the bend the
        // largest second difference.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            step = std::max(step, std::abs(s[i] - s[i - 1]));
            bend = std::max(bend, std::abs(s[i + 1] - 2 * s[i] + s[i - 1]));
        }
        // Two steps of a 16-bit sample, an allowance for rounding.
        const float quantum = 2.0f / 32767.0f;
        EXPECT_LE(std::abs(s[0] - s[n - 1]), step + quantum);
        // The second difference is taken twice, centred on the first sample and then on the last,
        // with the missing neighbour taken from the other end as it is when looping.
        EXPECT_LE(std::abs(s[1] - 2 * s[0] + s[n - 1]), bend + quantum);
        EXPECT_LE(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), bend + quantum);
        // An all-zero loop would satisfy the limits above with 0 <= 0.
        EXPECT_GT(step, 0.001f);  // not silence
    }
    EXPECT_EQ(loops, 3);
}

TEST(AudioSoundBank, OneTimeSoundsStartAndEndOnSilenceWithoutClipping) {
    for (const SoundBank::Sound& sound : SoundBank::Default().Sounds()) {
        if (sound.loops) continue;
        SCOPED_TRACE(sound.clip->name());
        const std::vector<float> s = Samples(*sound.clip);
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        // A one-time sound that began or ended away from zero would click, so its edges may be at
        // most one 16-bit step off.
        EXPECT_LE(std::abs(s.front()), 1.0f / 32767.0f);
        EXPECT_LE(std::abs(s.back()), 1.0f / 32767.0f);
        if (sound.clip->name() == "silence") {
            EXPECT_EQ(peak, 0.0f);
            // The silent clip must be exactly zero and could not meet the loudness floor below.
            continue;
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.95f);
    }
}

TEST(AudioSoundBank, EngineToneIsRichInHarmonicsOfItsTwentyHertzCrank) {
    const AudioClipPtr engineClip = SoundBank::Default().Get("engine");
    ASSERT_NE(engineClip, nullptr);
    const std::vector<float> s = Samples(*engineClip);
    std::vector<double> harmonics;
    for (int k = 1; k <= 12; ++k) harmonics.push_back(Level(s, 20.0 * k, 44100));
    // The limits are relative to the strongest harmonic, so the overall loudness of the clip does
    // not affect them: 5% is the floor for a harmonic, 1% the ceiling between them.
    const double strongest = *std::max_element(harmonics.begin(), harmonics.end());
    // Every one of the first twelve carries real weight, unlike a near-sine hum.
    for (double h : harmonics) EXPECT_GT(h, 0.05 * strongest);
    // Nothing between the harmonics: the pitch is the crank's and nothing else.
    for (double between : {10.0, 30.0, 115.0, 250.0}) EXPECT_LT(Level(s, between, 44100), 0.01 * strongest);
}

}  // namespace
}  // namespace audiotest
