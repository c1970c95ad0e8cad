#pragma once
// The device without sound: voices keep their clocks exactly as a sound card would play them (pitch scales the
// rate, loops wrap, a one-time voice stops and rewinds after its last sample), so playback state, clip ends and
// seeks behave the same with and without a sound card. What each voice would sound like stays readable.
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace engine {

class HeadlessAudioDevice final : public AudioDevice {
public:
    std::string_view Name() const override { return "headless"; }
    bool ProducesSound() const override { return false; }

    VoiceId CreateVoice(AudioClipPtr clip) override;
    void DestroyVoice(VoiceId voice) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    void Play(VoiceId voice, double offsetSeconds) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void Seek(VoiceId voice, double seconds) override;
    VoiceState State(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void SetListenerGain(float gain) override { listener = gain; }
    void Advance(double seconds) override;

    // The parameters a voice was last given; null for an unknown voice.
    const VoiceParams* Params(VoiceId voice) const;
    float listenerGain() const { return listener; }
    int VoiceCount() const { return int(voices.size()); }
    // Live voices, oldest first.
    std::vector<VoiceId> Voices() const;
    int CountInState(VoiceState state) const;

private:
    struct Voice {
        AudioClipPtr clip;
        VoiceParams params;
        VoiceState state = VoiceState::Stopped;
        double frame = 0;  // playback position in frames, fractional between samples
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    static double Clamp(const Voice& v, double seconds);

    std::unordered_map<VoiceId, Voice> voices;
    VoiceId nextId = 1;
    float listener = 1.0f;
};

}  // namespace engine
