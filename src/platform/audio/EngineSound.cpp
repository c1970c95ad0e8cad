/*
 * Turns the car's inputs into a pitch and a volume for one looping source. The two target
 * functions compute the goal from the current inputs, Awake finds or adds the source and puts it
 * straight on that goal, and Update then covers part of the remaining distance each frame. Until
 * Awake has set the audio pointer, SetClip just stores the clip and the other callbacks do
 * nothing.
 */
#include "platform/audio/EngineSound.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace engine {

float EngineSound::TargetPitch() const {
    // A maxRpm of zero or less counts as no load, which avoids the division. With the defaults,
    // 3500 of 7000 rpm gives load 0.5 and pitch 1.0 + 0.5 * 1.6 = 1.8, or 1.53 in reverse.
    const float load = maxRpm > 0 ? Mathf::Clamp01(rpm / maxRpm) : 0.0f;
    const float pitch = Mathf::Lerp(idlePitch, maxPitch, load);
    return useReverseGear && reversing ? pitch * reversePitch : pitch;
}

float EngineSound::TargetVolume() const {
    const float load = maxRpm > 0 ? Mathf::Clamp01(rpm / maxRpm) : 0.0f;
    const float road = maxSpeed > 0 ? Mathf::Clamp01(speed / maxSpeed) : 0.0f;
    // Louder as it revs and a little with road speed; the throttle decides the rest.
    const float loudness = Mathf::Clamp01(0.6f + 0.3f * load + 0.1f * road);
    // At a standstill with 0 rpm and the gas released, the result is 0.6 * 0.55 = 0.33 of the
    // master volume.
    const float throttle = gasPressed && !shifting ? 1.0f : offThrottleVolume;
    return Mathf::Clamp01(masterVolume) * loudness * throttle;
}

void EngineSound::Awake() {
    audio = GetComponent<AudioSource>();
    if (!audio) {
        audio = gameObject().AddComponent<AudioSource>();
        audio->playOnAwake = false;
        audio->spatialBlend = 1.0f;
        audio->minDistance = 5.0f;
        audio->maxDistance = 150.0f;
    }
    // A clip given through SetClip before Awake is kept.
    if (!loopClip) loopClip = SoundBank::Default().Get("engine");
    audio->SetClip(loopClip);
    audio->loop = true;
    audio->pitch = TargetPitch();
    audio->volume = TargetVolume();
}

void EngineSound::SetClip(AudioClipPtr c) {
    loopClip = std::move(c);
    if (!audio) return;
    audio->SetClip(loopClip);
    if (isActiveAndEnabled()) audio->Play();
}

void EngineSound::OnEnable() {
    if (audio && !audio->isPlaying()) audio->Play();
}

void EngineSound::OnDisable() {
    if (audio) audio->Stop();
}

void EngineSound::Update() {
    if (!audio) return;
    // Exponential easing, independent of the frame rate.
    const float k = response > 0 ? 1.0f - std::exp(-response * Time::unscaledDeltaTime()) : 1.0f;
    // With response 10 and a frame of 0.1 s, k is about 0.63, so 63% of the gap closes in that
    // frame.
    audio->pitch += (TargetPitch() - audio->pitch) * k;
    audio->volume += (TargetVolume() - audio->volume) * k;
}

void EngineSound::Reflect(ClassBuilder<EngineSound>& c) {
    c.Field("maxRpm", &EngineSound::maxRpm);
    c.Field("maxSpeed", &EngineSound::maxSpeed);
    c.Field("rpm", &EngineSound::rpm);
    c.Field("speed", &EngineSound::speed);
    c.Field("shifting", &EngineSound::shifting);
    c.Field("reversing", &EngineSound::reversing);
    c.Field("gasPressed", &EngineSound::gasPressed);
    c.Field("masterVolume", &EngineSound::masterVolume);
}

}  // namespace engine
