// The listener: volume and pause held by the engine across scene loads, and what each voice is given from the
// listener's pose.
#include "AudioFixture.h"
#include "platform/core/Scene.h"

namespace audiotest {
namespace {

using AudioListenerState = AudioTest;

// Plays sources on the headless device and compares their play positions and voice parameters with
// worked values. The first group of tests switches the listener's pause and volume, then runs
// simulated time to see which clips have moved on. The second group changes a source or the
// listener, runs a frame where the values have to be read again, and looks at the single live
// voice through Only().
TEST_F(AudioListenerState, PauseAndVolumeOutliveASceneLoad) {
    SceneManager::Register(170, "AudioNext", [] {});
    AudioSource* kept = MakeSource(Tone(1.0f), Vector3::zero(), "Music");
    // The source has to survive the load, or the checks on it afterwards would use a destroyed
    // component.
    DontDestroyOnLoad(&kept->gameObject());
    kept->Play();
    Seconds(0.25);
    AudioListener::SetVolume(0.3f);
    AudioListener::SetPause(true);

    SceneManager::LoadScene(170);
    Frames(1);
    ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 170);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FLOAT_EQ(headless().listenerGain(), 0.3f);

    AudioSource* fresh = MakeSource(Tone(1.0f), Vector3::zero(), "Fresh");
    // Started while the listener is paused, so it counts as playing but has to wait at 0 until the
    // pause ends.
    fresh->Play();
    Seconds(0.5);
    // Held, not stopped: the game's "is the track over?" checks must not fire during a pause.
    EXPECT_TRUE(kept->isPlaying());
    EXPECT_TRUE(fresh->isPlaying());
    EXPECT_NEAR(kept->time(), 0.25, 1e-4);
    EXPECT_FLOAT_EQ(fresh->time(), 0.0f);

    AudioListener::SetPause(false);
    Seconds(0.5);
    // The half second under pause adds nothing: 0.25 + 0.5 = 0.75 for the old source and 0 + 0.5
    // for the new one, both still inside their one-second clips.
    EXPECT_NEAR(kept->time(), 0.75, 1e-4);
    EXPECT_NEAR(fresh->time(), 0.5, 1e-4);
}

TEST_F(AudioListenerState, PauseHoldsDelaysAndTemporariesButNotSourcesThatIgnoreIt) {
    AudioSource* menu = MakeSource(Tone(1.0f), Vector3::zero(), "Menu");
    menu->ignoreListenerPause = true;
    AudioSource* delayed = MakeSource(Tone(1.0f), Vector3::zero(), "Delayed");
    AudioListener::SetPause(true);
    menu->Play();
    delayed->PlayDelayed(0.1f);
    AudioSource::PlayClipAtPoint(Tone(0.2f), Vector3::zero());
    // The temporary object destroys itself when its clip is over, so it is watched through a Ref,
    // which then tests false. Its 0.2 s clip would have ended within the next half second if the
    // pause did not hold it.
    Ref<GameObject> temp(GameObject::Find("One shot audio"));
    Seconds(0.5);
    EXPECT_NEAR(menu->time(), 0.5, 1e-4);
    EXPECT_FLOAT_EQ(delayed->time(), 0.0f);
    EXPECT_TRUE(temp);

    AudioListener::SetPause(false);
    Seconds(0.3);
    // The 0.1 s delay starts to count only now, which leaves 0.3 - 0.1 = 0.2 s played. The same
    // 0.3 s is long enough for the 0.2 s temporary to finish and go.
    EXPECT_NEAR(delayed->time(), 0.2, 1e-4);
    EXPECT_FALSE(temp);
}

TEST_F(AudioListenerState, UserPauseAndListenerPauseDoNotUndoEachOther) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->Play();
    s->Pause();
    AudioListener::SetPause(true);
    // The two pauses are kept apart: lifting the listener's must not restart a source that was
    // paused by its own Pause call.
    AudioListener::SetPause(false);
    Seconds(0.25);
    EXPECT_FALSE(s->isPlaying());  // still paused by its owner
    AudioListener::SetPause(true);
    s->UnPause();
    Seconds(0.25);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);  // held by the listener
    AudioListener::SetPause(false);
    Seconds(0.25);
    // Of the three quarter-second stretches, only the last ran with both pauses off, so only that
    // one counts.
    EXPECT_NEAR(s->time(), 0.25, 1e-4);
}

// Adds a reader that expects exactly one voice, so a test that makes several sources has to
// silence each before starting the next.
class AudioVoiceParams : public AudioTest {
protected:
    // The parameters the system gave the only voice at the last frame.
    const VoiceParams& Only() {
        auto ids = headless().Voices();
        EXPECT_EQ(ids.size(), 1u);
        // EXPECT_EQ records a wrong count but carries on, so at() is used to throw on an empty
        // list instead of reading past its end.
        return *headless().Params(ids.at(0));
    }
};

TEST_F(AudioVoiceParams, GainFollowsVolumeMuteDistanceAndBlend) {
    struct Case {
        const char* what;
        AudioRolloffMode mode;
        float minD, maxD, blend, distance, volume;
        bool mute;
        float gain;
    };
    using M = AudioRolloffMode;
    // Logarithmic gain is minD / distance, with the distance held at maxD: 2 / 4 = 0.5 and 1 / 100
    // = 0.01. Linear gain falls from 1 at minD to 0 at maxD, so 5 of 10 gives 0.5. The blend mixes
    // flat and distance gain: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    const Case cases[] = {
        {"inside min distance", M::Logarithmic, 1, 500, 1, 0.5f, 1, false, 1.0f},
        {"log: min over distance", M::Logarithmic, 2, 500, 1, 4, 1, false, 0.5f},
        {"log: flat past max", M::Logarithmic, 1, 100, 1, 1000, 1, false, 0.01f},
        {"linear: halfway", M::Linear, 0, 10, 1, 5, 1, false, 0.5f},
        {"linear: silent past max", M::Linear, 0, 10, 1, 20, 1, false, 0.0f},
        {"half blended", M::Logarithmic, 1, 500, 0.5f, 4, 1, false, 0.625f},
        {"2D ignores distance", M::Logarithmic, 1, 500, 0, 100, 0.5f, false, 0.5f},
        {"muted", M::Logarithmic, 1, 500, 0, 0, 1, true, 0.0f},
        {"volume clamped", M::Logarithmic, 1, 500, 0, 0, 3, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = MakeSource(Tone(1.0f), Vector3(0, 0, 1));
        s->rolloffMode = c.mode;
        s->minDistance = c.minD;
        s->maxDistance = c.maxD;
        s->spatialBlend = c.blend;
        s->volume = c.volume;
        s->mute = c.mute;
        s->loop = true;
        s->Play();
        s->transform().SetPosition(Vector3(0, 0, c.distance));  // read at the frame
        Frames(1);
        EXPECT_NEAR(Only().gain, c.gain, 1e-5);
        // Disabling gives the voice up. The object itself stays behind, and its voice would
        // otherwise break the count of one in the next case.
        s->SetEnabled(false);
    }
}

TEST_F(AudioVoiceParams, DirectionIsInTheListenersSpaceAndFollowsBothEveryFrame) {
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<AudioListener>();
    camera->transform().SetPosition(Vector3(10, 0, 0));
    camera->transform().SetEulerAngles(Vector3(0, 90, 0));  // facing world +x; its right is world -z
    AudioSource* s = MakeSource(Tone(1.0f), Vector3(10, 0, 5));
    s->spatialBlend = 1;
    s->loop = true;
    s->Play();
    Frames(1);
    auto near = [](Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-4f; };
    // The source lies 5 units along world +z while the listener's right is -z, so it is heard
    // fully from the left, as a vector of length 1.
    EXPECT_TRUE(near(Only().direction, Vector3(-1, 0, 0))) << Only().direction.x << " " << Only().direction.z;
    s->transform().SetPosition(Vector3(15, 0, 0));
    Frames(1);
    EXPECT_TRUE(near(Only().direction, Vector3(0, 0, 1)));
    // Only the listener turns here; the source, until now straight ahead, must come out behind it.
    camera->transform().SetEulerAngles(Vector3(0, -90, 0));
    Frames(1);
    EXPECT_TRUE(near(Only().direction, Vector3(0, 0, -1)));
    s->spatialBlend = 0;
    Frames(1);
    EXPECT_EQ(Only().direction, Vector3::zero());  // centred
    s->spatialBlend = 0.5f;
    s->transform().SetPosition(Vector3(10, 0, 5));  // the listener's right now
    Frames(1);
    // Half blended, the direction has to lie between centred and fully right; the bounds leave the
    // exact curve open.
    EXPECT_GT(Only().direction.x, 0.3f);
    EXPECT_LT(Only().direction.x, 0.99f);
}

TEST_F(AudioVoiceParams, OneShotsScaleTheSourceVolume) {
    AudioSource* s = MakeSource(Tone(1.0f));
    s->volume = 0.6f;
    s->PlayOneShot(Tone(1.0f), 0.5f);
    // 0.6 * 0.5 = 0.3, and no frame has run yet, so the gain must be right from the moment the
    // one-shot starts.
    EXPECT_NEAR(Only().gain, 0.3f, 1e-6);
    s->volume = 0.2f;
    Frames(1);
    // The one-shot keeps its own scale of 0.5 and still follows the source's volume: 0.2 * 0.5 =
    // 0.1.
    EXPECT_NEAR(Only().gain, 0.1f, 1e-6);
}

}  // namespace
}  // namespace audiotest
