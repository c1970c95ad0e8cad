#pragma once
// A sound emitter on an object: plays its clip (once or looping) and any number of overlapping one-shots, heard
// from the listener according to its volume, pitch and 3D settings. Its place is its transform's, read each frame.
//
// isPlaying is true from Play (or PlayDelayed) until the clip ends or Stop, and while one-shots sound; Pause makes
// it false until UnPause. A listener pause holds the sound but leaves isPlaying true. Disabling the source or its
// object stops it; enabling it plays the clip again when playOnAwake is set.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"

namespace engine {

class AudioSystem;
class GameObject;

enum class AudioRolloffMode {
    Logarithmic,  // minDistance / distance past minDistance, flat past maxDistance
    Linear,       // full at minDistance down to silence at maxDistance
};

class AudioSource : public Component {
public:
    float volume = 1.0f;  // 0..1
    // Playback rate, 0..3: 2 plays an octave higher and ends in half the time. Backwards play is not supported.
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    // Keeps sounding while the listener is paused (menu sounds over a paused game).
    bool ignoreListenerPause = false;
    // 0 plays the same everywhere (2D); 1 is fully positional: attenuated by distance and panned by direction.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    const AudioClipPtr& clip() const { return clipRef; }
    // A different clip stops what the source plays (its one-shots go on).
    void SetClip(AudioClipPtr clip);

    bool isPlaying() const;
    // Seconds into the clip. Set while stopped, it is where the next Play starts; clamped to the clip.
    float time() const;
    void SetTime(float seconds);

    // Plays the clip from the start (or from a time set while stopped), restarting it if it plays.
    void Play();
    // Plays the clip after `delay` seconds of real time.
    void PlayDelayed(float delay);
    // Stops the clip and every one-shot; the next Play starts from the beginning.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever the source already plays, at volume × volumeScale.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

    // Plays a clip once from a temporary positional source at `position`, destroyed when the clip has ended.
    static void PlayClipAtPoint(AudioClipPtr clip, const Vector3& position, float volume = 1.0f);
    // The object is destroyed once the source has ended (temporary sources).
    bool destroyWhenFinished = false;

    // What a voice of this source is given this frame: gain after mute, distance and spatial blend, the clamped
    // pitch, and the direction in the listener's space.
    VoiceParams ComputeParams(const Vector3& listenerPosition, const Quaternion& listenerRotation) const;
    static float Attenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(ClassBuilder<AudioSource>& c);

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId voice = 0;
        float scale = 1.0f;
    };

    bool CanPlay(const char* what) const;
    bool Held() const;  // the listener's pause applies to this source
    void StartClip(double offsetSeconds);
    void ReleaseVoices();
    // Counts a pending delayed play down and starts it when due.
    void Tick(double seconds);
    void Sync(const Vector3& listenerPosition, const Quaternion& listenerRotation);
    void SetHeld(bool held);
    AudioDevice* Device() const;

    AudioClipPtr clipRef;
    AudioSystem* system = nullptr;  // set while enabled
    VoiceId voice = 0;
    std::vector<OneShot> oneShots;
    double startAt = 0;      // where the next Play starts
    double delayLeft = -1;   // seconds until a delayed play starts; negative when none is pending
    bool paused = false;
    bool playWhenEnabled = false;  // Play was asked before the object's hooks ran
    bool finishedDestroy = false;
};

// The vehicle controller's way to add a sound: a child object named `name` at the owner's origin with a
// positional source.
struct AudioSourceSettings {
    std::string name = "Audio Source";
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float volume = 1.0f;
    AudioClipPtr clip;
    bool loop = false;
    bool playNow = false;
    bool destroyAfterFinished = false;  // the child goes once the source has ended
    float spatialBlend = 1.0f;
};
AudioSource* CreateAudioSource(GameObject& owner, const AudioSourceSettings& settings);

}  // namespace engine
