// Clip data: frames, channels, formats and what is refused.
#include <gtest/gtest.h>

#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace audiotest {
namespace {

using namespace engine;

// Checks how a clip is built from raw samples and read back: its length and channel layout, the
// data it refuses with a logged error, and the rounding to 16 bits. Samples are interleaved, so
// channel c of frame f sits at f * channels + c, and 16-bit values read back divided by 32767. The
// refusal test switches log echo off and must switch it on again at its end.
TEST(AudioClip, FramesLengthAndInterleavedChannels) {
    // Stereo 16-bit: left rises, right falls.
    std::vector<int16_t> pcm;
    for (int f = 0; f < 22050; ++f) {
        pcm.push_back(int16_t(f % 100));
        pcm.push_back(int16_t(-(f % 100)));
    }
    AudioClipPtr clip = AudioClip::FromInt16("stereo", 22050, 2, pcm);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "stereo");
    EXPECT_EQ(clip->samples(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->format(), SampleFormat::Int16);
    EXPECT_FLOAT_EQ(clip->Sample(42, 0), 42.0f / 32767.0f);
    EXPECT_FLOAT_EQ(clip->Sample(42, 1), -42.0f / 32767.0f);
    EXPECT_FLOAT_EQ(clip->Sample(22050, 0), 0.0f);  // past the end

    // The nines show what GetData leaves alone. There is room for three stereo frames, but frames
    // 22048 and 22049 fill only out[0] to out[3], so out[4] keeps its 9.
    std::vector<float> out(6, 9.0f);
    EXPECT_EQ(clip->GetData(out, 22048), 2);  // only two frames left
    EXPECT_FLOAT_EQ(out[0], 48.0f / 32767.0f);
    EXPECT_FLOAT_EQ(out[3], -49.0f / 32767.0f);
    EXPECT_FLOAT_EQ(out[4], 9.0f);

    AudioClipPtr mono = AudioClip::FromFloat("mono", 8000, 1, std::vector<float>(4000, 0.25f));
    ASSERT_NE(mono, nullptr);
    EXPECT_FLOAT_EQ(mono->length(), 0.5f);
    EXPECT_FLOAT_EQ(mono->Sample(3999), 0.25f);
    EXPECT_NE(mono->id(), clip->id());
}

TEST(AudioClip, RefusesDataThatIsNotWholeFramesAtAPositiveRate) {
    Debug::SetEcho(false);
    LogCapture log;
    EXPECT_EQ(AudioClip::FromFloat("rate", 0, 1, {0.0f}), nullptr);
    // Three samples would make one whole frame of three channels, so it is the channel count
    // itself that is refused.
    EXPECT_EQ(AudioClip::FromFloat("channels", 44100, 3, {0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(AudioClip::FromInt16("frames", 44100, 2, {1, 2, 3}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("'frames'"));
    Debug::SetEcho(true);
}

TEST(AudioClip, QuantizingClampsRoundsAndDropsNonNumbers) {
    // 0.5 * 32767 is 16383.5 and rounds to 16384. Both 2.0 and -2.0 are held at full scale, NaN
    // becomes 0, and the last value rounds to -1 where cutting off the fraction would give 0.
    const float in[] = {0.5f, 2.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), -0.75f / 32767.0f};
    AudioClipPtr clip = AudioClip::Quantized("q", 44100, 1, in);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->int16Data(), (std::vector<int16_t>{16384, 32767, -32767, 0, -1}));
}

}  // namespace
}  // namespace audiotest
