// What the OpenAL device really plays, rendered into memory by OpenAL Soft's loopback device.
#include <algorithm>
#include <functional>
#include <string>

#include "AudioFixture.h"
#include "platform/audio/OpenALDevice.h"

namespace audiotest {
namespace {

// Puts an OpenAL loopback device in place of the engine's audio device and measures the samples it
// mixes, with RMS and peak for loudness and sign changes for frequency. Playback advances as
// Render pulls samples, while changed source fields and listener settings reach the device through
// a frame. The tests therefore change something, run Frames(1), often throw away a short stretch,
// and measure the next one. Where loopback rendering cannot be opened, they are skipped.
constexpr int rate = 44100;

class AudioLoopback : public AudioTest {
protected:
    void SetUp() override {
        std::string why;
        auto device = OpenALDevice::OpenLoopback(rate, &why);
        if (!device) GTEST_SKIP() << "OpenAL Soft's loopback rendering is unavailable here: " << why;
        // Taken before the move below, which hands ownership to the audio system; the pointer is
        // good only while that system keeps this device.
        loopback = device.get();
        audio.SetDevice(std::move(device));
    }

    struct Stereo {
        std::vector<float> left, right;
    };
    // Pulls exactly this much sound through the mixer and splits the interleaved pairs: 0.5 s is
    // 22050 frames, or 44100 floats.
    Stereo Render(double seconds) {
        std::vector<float> mixed(std::size_t(seconds * rate) * 2);
        loopback->RenderSamples(mixed);
        Stereo out;
        for (std::size_t i = 0; i + 1 < mixed.size(); i += 2) {
            out.left.push_back(mixed[i]);
            out.right.push_back(mixed[i + 1]);
        }
        return out;
    }
    // Root of the mean square, so a full sine of amplitude 0.5 gives about 0.354. An empty list
    // gives 0 instead of a division by zero.
    static float Rms(const std::vector<float>& s) {
        double sum = 0;
        for (float v : s) sum += double(v) * v;
        return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
    }
    // Silence is tested with the peak, since a single stray sample would be lost in an average.
    static float Peak(const Stereo& s) {
        float p = 0;
        for (float v : s.left) p = std::max(p, std::abs(v));
        for (float v : s.right) p = std::max(p, std::abs(v));
        return p;
    }
    // Counts changes of sign, with zero taken as positive, so a wave that lands exactly on zero
    // while crossing is counted once.
    static int Crossings(const std::vector<float>& s) {
        int n = 0;
        for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    }
    // Loops the clip so that it cannot run out while a test renders several stretches.
    AudioSource* Looping(AudioClipPtr clip) {
        AudioSource* s = MakeSource(std::move(clip));
        s->loop = true;
        return s;
    }

    OpenALDevice* loopback = nullptr;
};

TEST_F(AudioLoopback, APlayingSourceIsHeardInEitherSampleFormat) {
    for (bool asFloat : {true, false}) {
        SCOPED_TRACE(asFloat ? "float" : "16-bit");
        AudioSource* s = Looping(Tone(1.0f, 441, rate, asFloat));
        EXPECT_LT(Peak(Render(0.1)), 1e-6f);
        s->Play();
        Stereo out = Render(0.2);
        // A centred 0.5 sine: about 0.25 RMS in each channel.
        EXPECT_GT(Rms(out.left), 0.15f);
        EXPECT_NEAR(Rms(out.left), Rms(out.right), 0.01f);
        s->Stop();
        // The stretch right after Stop is thrown away, so a short tail does not count as sound.
        Render(0.05);
        EXPECT_LT(Peak(Render(0.1)), 1e-6f);
    }
}

TEST_F(AudioLoopback, SilencedByVolumeMuteListenerAndPause) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> apply, undo;
    };
    const Case cases[] = {
        {"volume 0", [](AudioSource& s) { s.volume = 0; }, [](AudioSource& s) { s.volume = 1; }},
        {"mute", [](AudioSource& s) { s.mute = true; }, [](AudioSource& s) { s.mute = false; }},
        {"listener volume 0", [](AudioSource&) { AudioListener::SetVolume(0); },
         [](AudioSource&) { AudioListener::SetVolume(1); }},
        {"listener pause", [](AudioSource&) { AudioListener::SetPause(true); },
         [](AudioSource&) { AudioListener::SetPause(false); }},
        {"source pause", [](AudioSource& s) { s.Pause(); }, [](AudioSource& s) { s.UnPause(); }},
    };
    AudioSource* s = Looping(Tone(1.0f));
    s->Play();
    // One source runs through all the cases. Each must be audible before the change and again
    // after the undo, which ties the silence to the change and leaves the source ready for the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(1);
        EXPECT_GT(Rms(Render(0.1).left), 0.15f);
        c.apply(*s);
        Frames(1);
        Render(0.02);  // OpenAL ramps gain changes over a few milliseconds
        EXPECT_LT(Peak(Render(0.1)), 1e-4f);
        c.undo(*s);
        Frames(1);
        Render(0.02);
        EXPECT_GT(Rms(Render(0.1).left), 0.15f);
    }
}

TEST_F(AudioLoopback, PitchTwoDoublesTheFrequency) {
    AudioSource* s = Looping(Tone(1.0f, 441));
    s->Play();
    Render(0.05);
    const int normal = Crossings(Render(0.5).left);
    s->pitch = 2;
    Frames(1);
    Render(0.05);
    const int doubled = Crossings(Render(0.5).left);
    EXPECT_NEAR(normal, 441, 3);  // two crossings per cycle over half a second
    EXPECT_NEAR(double(doubled) / normal, 2.0, 0.02);
}

TEST_F(AudioLoopback, PositionalSoundIsPannedFromTheListener) {
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* s = Looping(Tone(1.0f));
    s->spatialBlend = 1;
    s->transform().SetPosition(Vector3(5, 0, 0));  // to the right of a listener facing +z
    s->minDistance = 10;                           // close enough not to be attenuated
    s->Play();
    Render(0.05);
    Stereo right = Render(0.2);
    EXPECT_GT(Rms(right.right), 2 * Rms(right.left));
    // Panning shares the power between the channels without losing any: together they give the RMS
    // of the unattenuated 0.5 sine, 0.5 / sqrt(2), or about 0.354.
    EXPECT_NEAR(std::hypot(Rms(right.left), Rms(right.right)), 0.5f / std::sqrt(2.0f), 0.05f);

    // Only the listener turns; with its back to +z, the same world position is now on its left.
    camera->transform().SetEulerAngles(Vector3(0, 180, 0));
    Frames(1);
    Render(0.05);
    Stereo turned = Render(0.2);
    EXPECT_GT(Rms(turned.left), 2 * Rms(turned.right));
}

TEST_F(AudioLoopback, AClipEndsWhenItsLastSampleHasBeenRendered) {
    AudioSource* s = MakeSource(Tone(0.1f));
    s->Play();
    Render(0.05);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.05, 0.025);  // OpenAL mixes in blocks of a few milliseconds
    // 0.05 + 0.1 s is more than the 0.1 s clip holds, so the end falls inside this stretch.
    Render(0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_LT(Peak(Render(0.05)), 1e-6f);
}

TEST_F(AudioLoopback, SeekJumpsToThatPartOfTheClip) {
    // Half a second of silence, then half a second of tone.
    std::vector<float> samples(rate, 0.0f);
    for (int i = rate / 2; i < rate; ++i)
        samples[std::size_t(i)] = 0.5f * float(std::sin(2 * std::numbers::pi * 441 * i / rate));
    AudioSource* s = MakeSource(AudioClip::FromFloat("half", rate, 1, std::move(samples)));
    s->Play();
    // This stretch lies wholly in the silent half, so tone heard after the seek can only come from
    // the jump.
    EXPECT_LT(Peak(Render(0.2)), 1e-6f);
    s->SetTime(0.6f);
    EXPECT_GT(Rms(Render(0.1).left), 0.15f);
    // The position counts on from the seek target: 0.6 plus the 0.1 s just rendered.
    EXPECT_NEAR(s->time(), 0.7, 0.025);
}

}  // namespace
}  // namespace audiotest
