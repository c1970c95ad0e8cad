// Which backend an engine gets, and what swapping it does to what was playing.
#include "AudioFixture.h"

namespace audiotest {
namespace {

TEST(AudioSystemChoice, HeadlessUnlessRealSoundWasAskedForAndThenOneLineWhenThereIsNone) {
    Debug::SetEcho(false);
    {
        // The capture comes before the engine so that lines logged while the engine is being built
        // are caught.
        LogCapture log;
        Engine quiet;
        EXPECT_FALSE(AudioSystem::Current()->device().ProducesSound());
        EXPECT_EQ(log.Entries().size(), 0u);
    }
    AudioSystem::UseRealDevice(true);
    {
        LogCapture log;
        Engine loud;
        // Either outcome is valid, since it depends on the machine running the test; what is fixed
        // is what gets logged.
        const AudioDevice& device = AudioSystem::Current()->device();
        if (device.ProducesSound()) {
            EXPECT_EQ(log.Count("No sound"), 0);  // a sound card, or OpenAL's null driver
        } else {
            EXPECT_EQ(log.Count(LogLevel::Info), 1);
            EXPECT_EQ(log.Count("No sound"), 1);
        }
    }
    // The choice is static and outlives the engine, so it is put back for the tests that follow.
    AudioSystem::UseRealDevice(false);
    Debug::SetEcho(true);
}

using AudioSystemDevice = AudioTest;

TEST_F(AudioSystemDevice, SwappingTheDeviceStopsWhatPlayedAndKeepsTheListenerVolume) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->loop = true;
    s->Play();
    AudioListener::SetVolume(0.5f);
    audio.SetDevice(std::make_unique<HeadlessAudioDevice>());
    EXPECT_FALSE(s->isPlaying());
    // The gain is read from the new device, which must have been given the volume set before the
    // swap.
    EXPECT_FLOAT_EQ(headless().listenerGain(), 0.5f);
    s->Play();
    Seconds(0.5);
    EXPECT_NEAR(s->time(), 0.5, 1e-4);
}

}  // namespace
}  // namespace audiotest
