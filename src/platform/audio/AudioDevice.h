#pragma once
// What a sound backend provides. The audio system speaks to voices: one playback of one clip each, created,
// played, paused, seeked and read back. Gains arrive final (volume, mute, distance attenuation and spatial blend
// already applied by the system); the listener's own gain is applied by the device on top.
//
// Two implementations: OpenALDevice plays through OpenAL Soft (a sound card, the null driver, or an in-memory
// loopback device for tests), HeadlessAudioDevice plays nothing but keeps the same clocks, so the game behaves the
// same with and without sound. A real device's voices run on the sound card's clock; Advance moves the headless
// clock by the frame's real time.
#include <cstdint>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector3.h"

namespace engine {

using VoiceId = uint32_t;  // 0 is no voice

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceParams {
    float gain = 1.0f;   // 0..1
    float pitch = 1.0f;  // playback rate; 2 is an octave up and twice as fast
    bool loop = false;
    // Where the sound comes from, in the listener's space (x right, y up, z forward); zero plays it centred.
    Vector3 direction = Vector3::zero();
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual std::string_view Name() const = 0;
    // True when voices are heard (or rendered), false for the headless device.
    virtual bool ProducesSound() const = 0;

    // A stopped voice at the start of the clip; 0 when the backend has no voice left.
    virtual VoiceId CreateVoice(AudioClipPtr clip) = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;

    // Starts (or restarts) from `offsetSeconds` into the clip.
    virtual void Play(VoiceId voice, double offsetSeconds) = 0;
    // Pause and Resume do nothing to a stopped voice.
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // Stops and rewinds to the start.
    virtual void Stop(VoiceId voice) = 0;
    // Moves a playing or paused voice; a stopped one ignores it (the caller remembers where to start).
    virtual void Seek(VoiceId voice, double seconds) = 0;

    // A non-looping voice turns Stopped, rewound, once it has played its last sample.
    virtual VoiceState State(VoiceId voice) const = 0;
    virtual double Time(VoiceId voice) const = 0;

    virtual void SetListenerGain(float gain) = 0;
    // Moves the device's clock on by `seconds` of real time; real devices follow the sound card instead.
    virtual void Advance(double /*seconds*/) {}
};

}  // namespace engine
