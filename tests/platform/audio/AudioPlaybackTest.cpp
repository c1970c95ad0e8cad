// Playback on the headless device: clip ends, loops, seeks, pauses, delays, one-shots and temporary sources.
#include "AudioFixture.h"
#include "platform/core/Time.h"

namespace audiotest {
namespace {

// The tests run to one frame before an expected end, check, then run one more frame, so an end
// that comes a frame early or late fails.
constexpr double frame = 1.0 / 60.0;

using AudioPlayback = AudioTest;

// A one-second tone lasts 1 / pitch seconds: 0.5 s at pitch 2 and 2 s at pitch 0.5. The case with
// time scale 0 must still end after 1 s, because playback follows real time and not scaled time.
TEST_F(AudioPlayback, OneTimeClipEndsAfterItsLengthOverPitchWhateverTheTimeScale) {
    struct Case {
        float pitch;
        float timeScale;
        double endsAfter;
    };
    for (const Case& c : {Case{1, 1, 1.0}, Case{2, 1, 0.5}, Case{0.5f, 1, 2.0}, Case{1, 0, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", time scale " << c.timeScale);
        Time::SetTimeScale(c.timeScale);
        AudioSource* s = MakeSource(Tone(1.0f));
        s->pitch = c.pitch;
        s->Play();
        Seconds(c.endsAfter - frame);
        EXPECT_TRUE(s->isPlaying());
        // The position is measured in the clip, so it advances at the pitch: at pitch 2, 0.4833 s
        // of playing reads about 0.9667.
        EXPECT_NEAR(s->time(), (c.endsAfter - frame) * c.pitch, 1e-4);
        Frames(1);
        EXPECT_FALSE(s->isPlaying());
        // A clip that ends by itself is rewound, so its position reads 0 and not the clip's
        // length.
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
        Destroy(&s->gameObject());
    }
}

TEST_F(AudioPlayback, LoopWrapsAndKeepsPlaying) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->loop = true;
    s->Play();
    // Two whole passes and a half, so the position reads 0.5 and not 2.5.
    Seconds(2.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5, 1e-4);
    s->loop = false;  // read at the next frame: this pass through the clip is its last
    Seconds(0.5 - frame);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayback, SeekSetsWhereTheClipIsOrWhereItWillStart) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->SetTime(0.75f);
    EXPECT_FLOAT_EQ(s->time(), 0.75f);  // held while stopped
    s->Play();
    // Starting at 0.75 leaves a quarter of a second to play.
    Seconds(0.25 - frame);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());

    s->Play();  // from the start again: the seek was used up
    Seconds(0.5);
    EXPECT_NEAR(s->time(), 0.5, 1e-4);
    s->SetTime(0.1f);
    EXPECT_NEAR(s->time(), 0.1, 1e-4);
    // A seek while playing moves the end too: from 0.1 there is 0.9 s left, whatever had been
    // played before.
    Seconds(0.9 - frame);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());

    // Seeks outside the clip are clamped to its ends: 7 becomes the length, 1, and -1 becomes 0.
    s->SetTime(7.0f);
    EXPECT_FLOAT_EQ(s->time(), 1.0f);
    s->SetTime(-1.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioPlayback, PauseHoldsThePlaceAndStopRewinds) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->Play();
    Seconds(0.25);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // A paused second must not count, so the position stays at 0.25 and 0.75 s is still owed after
    // UnPause.
    Seconds(1.0);
    EXPECT_NEAR(s->time(), 0.25, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.75 - frame);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.0 - frame, 1e-4);

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->UnPause();  // nothing was paused
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayback, PlayDelayedCountsAsPlayingAndStartsOnTime) {
    AudioSource* s = MakeSource(Tone(1.0f));
    Time::SetTimeScale(0);  // the delay is real time
    // The source counts as playing from this call on, though its position stays at 0 until the
    // delay is over.
    s->PlayDelayed(0.5f);
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.25);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // 0.75 s have now passed since the call; less the 0.5 s delay, the clip is 0.25 s in.
    Seconds(0.5);
    EXPECT_NEAR(s->time(), 0.25, 1e-4);
    Seconds(0.75 - frame);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());

    s->PlayDelayed(0.5f);
    s->Stop();
    // This is past the delay but before a clip started at 0.5 s could end, so a start that Stop
    // failed to cancel would still show as playing.
    Seconds(1.0);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayback, OneShotsOverlapEachOtherAndTheClipAndEndOnTheirOwn) {
    AudioSource* s = MakeSource(Tone(1.0f));
    auto shot = Tone(1.0f, 880.0f);
    // The shots start at 0, 0.25 and 0.5 s and the loop leaves off at 0.75 s, so they end at 1,
    // 1.25 and 1.5 s.
    for (int i = 0; i < 3; ++i) {
        s->PlayOneShot(shot, 0.5f);
        Seconds(0.25);
    }
    // Play was never called here: sounding one-shots are enough for the source to count as
    // playing.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(headless().CountInState(VoiceState::Playing), 3);
    Seconds(0.25 - frame);  // the first has played 1 s less one frame
    EXPECT_EQ(headless().CountInState(VoiceState::Playing), 3);
    Frames(1);
    EXPECT_EQ(headless().CountInState(VoiceState::Playing), 2);
    Seconds(0.5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(headless().VoiceCount(), 0);  // finished one-shots give their voices back

    s->loop = true;
    s->Play();
    s->PlayOneShot(shot);
    EXPECT_EQ(headless().CountInState(VoiceState::Playing), 2);
    // Stop silences the looping clip and the one-shot together.
    s->Stop();
    EXPECT_EQ(headless().CountInState(VoiceState::Playing), 0);

    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(AudioPlayback, PlayClipAtPointLeavesATemporaryObjectUntilTheClipEnds) {
    AudioSource::PlayClipAtPoint(Tone(0.5f), Vector3(1, 2, 3), 0.4f);
    GameObject* o = GameObject::Find("One shot audio");
    ASSERT_NE(o, nullptr);
    // The raw pointers o and s dangle once the clip has ended and the object is gone; the handle
    // can still be tested then.
    Ref<GameObject> temp(o);
    EXPECT_EQ(o->transform().position(), Vector3(1, 2, 3));
    auto* s = o->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    // The temporary source is fully spatial, otherwise the point it was given would not matter.
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    Seconds(0.5 - frame);
    EXPECT_TRUE(temp);
    Frames(1);
    EXPECT_FALSE(temp);
}

TEST_F(AudioPlayback, DisablingStopsAndEnablingPlaysOnAwake) {
    GameObject* o = GameObject::Create("Radio");
    // The object is inactive while the source is added, so the clip is in place before the source
    // wakes and plays it.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(Tone(1.0f));
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());  // playOnAwake
    Seconds(0.5);
    o->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(headless().VoiceCount(), 0);
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Enabling starts the clip afresh; the half second played before the object was disabled is
    // not resumed.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->SetEnabled(false);
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count("disabled audio source"), 1);
}

TEST_F(AudioPlayback, ANewClipStopsTheOldOne) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->Play();
    Seconds(0.5);
    s->SetClip(Tone(2.0f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // Longer than the old clip and shorter than the new one, so a source still playing here must
    // be using the two-second clip.
    Seconds(1.5);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioPlayback, PlayDuringABuildStartsWhenTheObjectWakes) {
    AudioSource* s = nullptr;
    {
        // While the scope is open the hooks are held back. Play is remembered and takes effect
        // when the scope closes, which is why the source is silent inside the block and playing
        // after it.
        Engine::BuildScope hold(engine);
        s = MakeSource(Tone(1.0f));
        s->Play();
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioPlayback, CreateAudioSourceAddsAConfiguredChild) {
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition(Vector3(4, 0, 0));
    AudioSourceSettings settings;
    settings.name = "Radio";
    settings.minDistance = 5;
    settings.maxDistance = 10;
    settings.loop = true;
    settings.clip = Tone(1.0f);
    AudioSource* radio = CreateAudioSource(*car, settings);
    EXPECT_EQ(radio->transform().parent(), &car->transform());
    EXPECT_EQ(radio->name(), "Radio");
    EXPECT_EQ(radio->transform().position(), Vector3(4, 0, 0));
    EXPECT_FLOAT_EQ(radio->minDistance, 5.0f);
    EXPECT_FLOAT_EQ(radio->maxDistance, 10.0f);
    EXPECT_TRUE(radio->loop);
    EXPECT_FALSE(radio->isPlaying());

    settings.name = "Crash";
    settings.loop = false;
    settings.playNow = true;
    settings.destroyAfterFinished = true;
    // The same settings are reused, so the clip and distances carry over. The result is held by a
    // handle because the source destroys itself when it finishes.
    Ref<AudioSource> crash = CreateAudioSource(*car, settings);
    EXPECT_TRUE(crash->isPlaying());
    Seconds(1.0 + frame);
    EXPECT_FALSE(crash);
    // The finished crash took its own child object with it and left the radio.
    EXPECT_EQ(car->transform().childCount(), 1);
}

}  // namespace
}  // namespace audiotest
