// The engine note: pitch from rpm, loudness from throttle, eased onto the source.
#include "AudioFixture.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/SoundBank.h"

namespace audiotest {
namespace {

// Feeds an engine-sound component made-up rpm, throttle and speed, and checks the pitch and volume
// it puts on its source after a frame, and for pitch also what the headless voice received. Make
// sets pitch 1.0 at idle, 2.5 at 6000 rpm and no easing, so a single frame reaches the target. The
// last test sets a response of its own to watch the easing.
class AudioEngineSound : public AudioTest {
protected:
    EngineSound* Make() {
        auto* e = GameObject::Create("EngineSound")->AddComponent<EngineSound>();
        e->maxRpm = 6000;
        e->idlePitch = 1.0f;
        e->maxPitch = 2.5f;
        e->response = 0;  // follow at once unless a test says otherwise
        return e;
    }
};

TEST_F(AudioEngineSound, PlaysTheBanksEngineLoopOnItsOwnSource) {
    EngineSound* e = Make();
    ASSERT_NE(e->source(), nullptr);
    EXPECT_EQ(e->source()->clip(), SoundBank::Default().Get("engine"));
    EXPECT_TRUE(e->source()->loop);
    EXPECT_TRUE(e->source()->isPlaying());
    // Disabling must silence the loop and enabling must bring it back with no Play call from
    // outside.
    e->SetEnabled(false);
    EXPECT_FALSE(e->source()->isPlaying());
    e->SetEnabled(true);
    auto silent = Tone(0.5f);
    e->SetClip(silent);
    EXPECT_EQ(e->source()->clip(), silent);
    EXPECT_TRUE(e->source()->isPlaying());
}

TEST_F(AudioEngineSound, RpmDrivesThePitch) {
    struct Case {
        float rpm;
        bool reversing, useReverseGear;
        float pitch;
    };
    EngineSound* e = Make();
    // Pitch rises in a straight line: 3000 of 6000 rpm gives 1.0 + 0.5 * 1.5 = 1.75. Beyond 6000
    // it is held at 2.5. Reversing scales it by 0.85, but only when useReverseGear is set.
    for (const Case& c : {Case{0, false, true, 1.0f}, Case{3000, false, true, 1.75f}, Case{6000, false, true, 2.5f},
                          Case{9000, false, true, 2.5f}, Case{3000, true, true, 1.75f * 0.85f},
                          Case{3000, true, false, 1.75f}}) {
        SCOPED_TRACE(testing::Message() << c.rpm << " rpm, reversing " << c.reversing);
        e->rpm = c.rpm;
        e->reversing = c.reversing;
        e->useReverseGear = c.useReverseGear;
        Frames(1);
        EXPECT_NEAR(e->source()->pitch, c.pitch, 1e-5);
        EXPECT_NEAR(headless().Params(headless().Voices().at(0))->pitch, c.pitch, 1e-5);  // what the voice got
    }
}

TEST_F(AudioEngineSound, ThrottleAndShiftingSetTheLoudness) {
    EngineSound* e = Make();
    e->rpm = 6000;
    e->gasPressed = true;
    Frames(1);
    const float onGas = e->source()->volume;
    EXPECT_NEAR(onGas, 0.9f, 1e-5);
    // A gear change counts as off the throttle even with the gas still held, so it must give the
    // same volume as releasing the gas does below.
    e->shifting = true;
    Frames(1);
    EXPECT_NEAR(e->source()->volume, onGas * e->offThrottleVolume, 1e-5);
    e->shifting = false;
    e->gasPressed = false;
    Frames(1);
    EXPECT_NEAR(e->source()->volume, onGas * e->offThrottleVolume, 1e-5);
    // Speed supplies the last tenth: full rpm and gas gave 0.9, and reaching maxSpeed lifts that
    // to 1.0, which masterVolume then multiplies.
    e->speed = e->maxSpeed;
    e->gasPressed = true;
    Frames(1);
    EXPECT_NEAR(e->source()->volume, 1.0f, 1e-5);
    e->masterVolume = 0.4f;  // the saved music volume scaled by the car, say
    Frames(1);
    EXPECT_NEAR(e->source()->volume, 0.4f, 1e-5);
}

TEST_F(AudioEngineSound, EasesTowardsTheTargetAtItsResponse) {
    EngineSound* e = Make();
    e->response = 5;
    e->rpm = 6000;
    Frames(1);
    const float afterOne = e->source()->pitch;
    // One frame of 1/60 s closes about 8% of the gap, giving roughly 1.12. A jump straight to 2.5
    // would fail the upper bound.
    EXPECT_GT(afterOne, 1.0f);
    EXPECT_LT(afterOne, 1.5f);
    Seconds(0.2);  // one time constant: about 63% of the way
    // The gap of 1.5 shrinks by exp(-response * t). The first frame counts too, so t is about
    // 0.217 s, the remaining share is about 0.34 and the pitch is near 1.99.
    EXPECT_NEAR(e->source()->pitch, 1.0f + 1.5f * (1.0f - std::exp(-5.0f * (0.2f + 1.0f / 60))), 0.01f);
    Seconds(2.0);
    EXPECT_NEAR(e->source()->pitch, 2.5f, 1e-3);
}

}  // namespace
}  // namespace audiotest
