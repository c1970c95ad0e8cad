#pragma once
// A car's engine note: the bank's engine loop on the object's audio source, its pitch following the engine speed
// and its loudness the throttle. Whoever drives the car writes the inputs every frame; the component eases the
// source towards them so gear changes and throttle blips do not click.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource;

class EngineSound : public Component {
public:
    // Inputs.
    float maxRpm = 7000.0f;
    float maxSpeed = 200.0f;  // km/h
    float rpm = 0.0f;
    float speed = 0.0f;       // km/h
    bool shifting = false;
    bool reversing = false;
    bool gasPressed = false;
    bool useReverseGear = true;  // reversing lowers the note, as a reverse gear's whine sits under the engine

    // Tuning.
    float masterVolume = 1.0f;
    float idlePitch = 1.0f;          // at 0 rpm: the loop's own pitch
    float maxPitch = 2.6f;           // at maxRpm
    float reversePitch = 0.85f;      // pitch factor while reversing
    float offThrottleVolume = 0.55f; // share of the loudness with the gas released or during a shift
    float response = 10.0f;          // how fast pitch and volume follow, per second; 0 follows at once

    // The loop: the bank's "engine" unless another is given.
    const AudioClipPtr& clip() const { return loopClip; }
    void SetClip(AudioClipPtr clip);

    // What the inputs ask for now; the source reaches them at `response`.
    float TargetPitch() const;
    float TargetVolume() const;
    AudioSource* source() const { return audio; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(ClassBuilder<EngineSound>& c);

private:
    AudioSource* audio = nullptr;
    AudioClipPtr loopClip;
};

}  // namespace engine
