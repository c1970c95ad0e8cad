/*
 * Turns a component's settings and play calls into voices on the system's device: one reusable
 * voice for the clip and a separate one for each one-shot. Play starts the clip through StartClip,
 * while PlayDelayed leaves a countdown that Tick ends with the same call; Sync then refreshes the
 * voices and drops ended one-shots. The source's own pause and the listener's pause are tracked
 * apart, so lifting one doesn't resume what the other still holds. Voices must be released before
 * the system pointer is cleared, because the device is reached through it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace engine {

AudioDevice* AudioSource::Device() const { return system ? &system->device() : nullptr; }

bool AudioSource::Held() const { return system && system->listenerPaused() && !ignoreListenerPause; }

void AudioSource::SetClip(AudioClipPtr c) {
    if (c == clipRef) return;
    // A voice is tied to the clip it was created with, so it can't be reused for another;
    // StartClip creates a new one when the voice is 0.
    if (AudioDevice* d = Device(); d && voice) d->DestroyVoice(voice);
    voice = 0;
    clipRef = std::move(c);
    startAt = 0;
    delayLeft = -1;
}

bool AudioSource::isPlaying() const {
    if (paused) return false;
    // A pending delayed play counts as playing, which keeps Sync from destroying a temporary
    // source before it has sounded.
    if (delayLeft >= 0) return true;
    AudioDevice* d = Device();
    if (!d) return false;
    if (voice && d->State(voice) != VoiceState::Stopped) return true;
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [&](const OneShot& s) { return d->State(s.voice) != VoiceState::Stopped; });
}

float AudioSource::time() const {
    AudioDevice* d = Device();
    if (d && voice && d->State(voice) != VoiceState::Stopped) return float(d->Time(voice));
    return float(startAt);
}

void AudioSource::SetTime(float seconds) {
    if (!clipRef) return;
    // Non-finite times become 0 and others are clamped: 12 s into a 10 s clip becomes 10.
    double t = std::isfinite(seconds) ? std::clamp(double(seconds), 0.0, clipRef->lengthPrecise()) : 0.0;
    AudioDevice* d = Device();
    if (d && voice && d->State(voice) != VoiceState::Stopped)
        d->Seek(voice, t);
    else
        startAt = t;
}

bool AudioSource::CanPlay(const char* what) const {
    if (enabled() && gameObject().activeInHierarchy()) return true;
    Debug::LogWarning(std::string("Can not ") + what + " a disabled audio source ('" + gameObject().name + "')");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("play") || !clipRef) return;
    if (!system) {
        playWhenEnabled = true;  // the object is still being built; it plays once its hooks have run
        return;
    }
    delayLeft = -1;
    StartClip(startAt);
}

void AudioSource::StartClip(double offsetSeconds) {
    AudioDevice& d = system->device();
    if (!voice) voice = d.CreateVoice(clipRef);
    // The stored start time is used once; the offset was already passed in by value, so clearing
    // it here makes a later Play begin at 0.
    startAt = 0;
    // Pause froze the one-shots together with the clip, so restarting the clip must resume them
    // too, unless the listener's pause still holds them.
    if (paused) {
        paused = false;
        for (const OneShot& s : oneShots)
            if (!Held()) d.Resume(s.voice);
    }
    if (!voice) return;
    // Parameters are set before the voice starts, otherwise it would sound with old or default
    // gain until the next Sync.
    d.SetParams(voice, ComputeParams(system->listenerPosition(), system->listenerRotation()));
    d.Play(voice, offsetSeconds);
    // Under a listener pause the voice is started and then paused, not left stopped, because
    // Resume ignores a stopped voice and SetHeld(false) could not bring it back.
    if (Held()) d.Pause(voice);
}

void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("play") || !clipRef) return;
    if (AudioDevice* d = Device(); d && voice) d->Stop(voice);
    paused = false;
    // Negative and non-finite delays become 0, which still counts as pending and starts on the
    // next Tick that isn't paused or held.
    delayLeft = std::isfinite(delay) ? std::max(0.0, double(delay)) : 0.0;
    playWhenEnabled = false;
}

void AudioSource::Tick(double seconds) {
    // The countdown stands still during either kind of pause, so the remaining delay is kept.
    if (delayLeft < 0 || paused || Held() || !system) return;
    // With 0.01 s left and a 0.03 s frame this gives -0.02; at pitch 2 the clip then starts 0.04 s
    // further in.
    delayLeft -= seconds;
    // The small tolerance absorbs rounding from repeated subtraction, which could otherwise put
    // the start off by a frame.
    if (delayLeft > 1e-9) return;
    // The part of the frame past the due time has already been heard.
    double late = std::max(0.0, -delayLeft) * std::clamp(pitch, 0.0f, 3.0f);
    delayLeft = -1;
    StartClip(startAt + late);
}

void AudioSource::Stop() {
    // The state is reset before the device check, so Stop also cancels a queued or delayed play
    // when there is no system.
    delayLeft = -1;
    paused = false;
    playWhenEnabled = false;
    startAt = 0;
    AudioDevice* d = Device();
    if (!d) return;
    if (voice) d->Stop(voice);
    // One-shot voices are destroyed, while the clip's voice is only stopped and kept for the next
    // Play.
    for (const OneShot& s : oneShots) d->DestroyVoice(s.voice);
    oneShots.clear();
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    paused = true;
    AudioDevice* d = Device();
    if (!d) return;
    if (voice) d->Pause(voice);
    for (const OneShot& s : oneShots) d->Pause(s.voice);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    AudioDevice* d = Device();
    // While the listener's pause applies, only the flag is cleared; the voices resume when the
    // system calls SetHeld(false).
    if (!d || Held()) return;
    if (voice) d->Resume(voice);
    for (const OneShot& s : oneShots) d->Resume(s.voice);
}

void AudioSource::PlayOneShot(AudioClipPtr shot, float volumeScale) {
    if (!shot) {
        Debug::LogWarning("PlayOneShot was called with no clip on '" + gameObject().name + "'");
        return;
    }
    if (!CanPlay("play") || !system) return;
    AudioDevice& d = system->device();
    VoiceId v = d.CreateVoice(std::move(shot));
    if (!v) return;
    OneShot s{v, std::max(0.0f, volumeScale)};
    VoiceParams p = ComputeParams(system->listenerPosition(), system->listenerRotation());
    // The cap applies after scaling: a gain of 0.5 with scale 3 gives 1.5 and is sent as 1.
    p.gain = std::min(1.0f, p.gain * s.scale);
    // A looping one-shot would not reach Stopped by itself, and Sync would never release its
    // voice.
    p.loop = false;
    d.SetParams(v, p);
    d.Play(v, 0);
    if (Held() || paused) d.Pause(v);
    oneShots.push_back(s);
}

void AudioSource::SetHeld(bool held) {
    AudioDevice* d = Device();
    // A source paused by its own Pause is left alone, so ending the listener's pause doesn't
    // restart it.
    if (!d || paused) return;
    auto apply = [&](VoiceId v) {
        if (held) d->Pause(v);
        else d->Resume(v);
    };
    if (voice) apply(voice);
    for (const OneShot& s : oneShots) apply(s.voice);
}

// Must run while the device that created the voices is still in place, since the ids mean nothing
// to another one. The start time is kept here; OnDisable resets it itself.
void AudioSource::ReleaseVoices() {
    AudioDevice* d = Device();
    if (d) {
        if (voice) d->DestroyVoice(voice);
        for (const OneShot& s : oneShots) d->DestroyVoice(s.voice);
    }
    voice = 0;
    oneShots.clear();
    delayLeft = -1;
    paused = false;
}

// With minimum 1 and maximum 500, Logarithmic gives 0.25 at distance 4 and stays at 0.002 past
// 500. With 10 and 110, Linear gives 0.5 at 60. The floor on the minimum keeps the division away
// from zero, and the negated comparison makes a NaN distance return full gain.
float AudioSource::Attenuation(AudioRolloffMode mode, float distance, float minD, float maxD) {
    minD = std::max(minD, 1e-4f);
    maxD = std::max(maxD, minD);
    if (!(distance > minD)) return 1.0f;
    if (mode == AudioRolloffMode::Linear)
        return maxD > minD ? Mathf::Clamp01(1.0f - (distance - minD) / (maxD - minD)) : 0.0f;
    return minD / std::min(distance, maxD);
}

VoiceParams AudioSource::ComputeParams(const Vector3& listenerPosition, const Quaternion& listenerRotation) const {
    VoiceParams p;
    const float blend = Mathf::Clamp01(spatialBlend);
    // The inverse rotation turns the world offset into the listener's own axes, which the device
    // expects for panning.
    const Vector3 local = Quaternion::Inverse(listenerRotation) * (transform().position() - listenerPosition);
    const float distance = local.magnitude();
    const float att = Attenuation(rolloffMode, distance, minDistance, maxDistance);
    // The blend moves the gain from 1 towards the attenuated value: attenuation 0.25 at blend 0.5
    // gives 0.625 of the volume.
    p.gain = mute ? 0.0f : Mathf::Clamp01(volume) * (1.0f + (att - 1.0f) * blend);
    p.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
    p.loop = loop;
    if (blend > 0 && distance > 1e-5f) {
        // Part-way blends swing the sound from straight ahead (centred) towards its true direction.
        Vector3 d = Vector3::LerpUnclamped(Vector3::forward(), local / distance, blend);
        // A sound directly behind at blend 0.5 cancels out to a zero vector, which has no
        // direction to normalize and is played centred.
        p.direction = d.sqrMagnitude() > 1e-10f ? d.normalized() : Vector3::zero();
    }
    return p;
}

void AudioSource::Sync(const Vector3& listenerPosition, const Quaternion& listenerRotation) {
    AudioDevice* d = Device();
    if (!d) return;
    if (!voice && oneShots.empty()) return;
    const VoiceParams p = ComputeParams(listenerPosition, listenerRotation);
    if (voice) d->SetParams(voice, p);
    std::erase_if(oneShots, [&](const OneShot& s) {
        // A paused one-shot reports Paused, not Stopped, so it survives this cleanup and can be
        // resumed.
        if (d->State(s.voice) == VoiceState::Stopped) {
            d->DestroyVoice(s.voice);
            return true;
        }
        VoiceParams q = p;
        q.gain = std::min(1.0f, p.gain * s.scale);
        q.loop = false;
        d->SetParams(s.voice, q);
        return false;
    });
}

void AudioSource::OnEnable() {
    // Registering comes first because it sets the system pointer, without which Play would only
    // queue itself again.
    if (AudioSystem* s = AudioSystem::Current()) s->Add(*this);
    // The delay test keeps playOnAwake from overriding a delayed play that is already pending.
    if (std::exchange(playWhenEnabled, false) || (delayLeft < 0 && playOnAwake && clipRef)) Play();
}

void AudioSource::OnDisable() {
    // Voices go first, because Remove clears the system pointer that leads to their device.
    ReleaseVoices();
    startAt = 0;
    if (system) system->Remove(*this);
}

void AudioSource::OnDestroy() {
    ReleaseVoices();
    if (system) system->Remove(*this);
}

void AudioSource::PlayClipAtPoint(AudioClipPtr clip, const Vector3& position, float volume) {
    if (!clip) {
        Debug::LogWarning("PlayClipAtPoint was called with no clip");
        return;
    }
    GameObject* o = GameObject::Create("One shot audio");
    o->transform().SetPosition(position);
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(std::move(clip));
    s->spatialBlend = 1.0f;
    s->volume = volume;
    s->destroyWhenFinished = true;
    // Play comes last, as it needs the clip and may compute the first gain from the position,
    // blend and volume set above.
    s->Play();
}

AudioSource* CreateAudioSource(GameObject& owner, const AudioSourceSettings& settings) {
    GameObject* o = GameObject::Create(settings.name);
    o->transform().SetParent(&owner.transform(), false);
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->minDistance = settings.minDistance;
    s->maxDistance = settings.maxDistance;
    s->volume = settings.volume;
    s->loop = settings.loop;
    s->spatialBlend = settings.spatialBlend;
    s->SetClip(settings.clip);
    s->destroyWhenFinished = settings.destroyAfterFinished;
    if (settings.playNow) s->Play();
    return s;
}

void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
    c.Field("volume", &AudioSource::volume);
    c.Field("pitch", &AudioSource::pitch);
    c.Field("loop", &AudioSource::loop);
    c.Field("mute", &AudioSource::mute);
    c.Field("playOnAwake", &AudioSource::playOnAwake);
    c.Field("spatialBlend", &AudioSource::spatialBlend);
    c.Field("minDistance", &AudioSource::minDistance);
    c.Field("maxDistance", &AudioSource::maxDistance);
    c.Property<bool>("isPlaying", [](AudioSource& s) { return s.isPlaying(); });
    // Writes go through SetTime, so they are clamped and seek an active voice; isPlaying above has
    // only a getter.
    c.Property<float>("time", [](AudioSource& s) { return s.time(); }, [](AudioSource& s, float t) { s.SetTime(t); });
    c.Method("Play", &AudioSource::Play);
    c.Method("PlayDelayed", &AudioSource::PlayDelayed);
    c.Method("Stop", &AudioSource::Stop);
    c.Method("Pause", &AudioSource::Pause);
    c.Method("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
