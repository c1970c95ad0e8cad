#pragma once
// Sound through OpenAL Soft. Every voice is an OpenAL source placed relative to a fixed listener: the audio
// system passes each voice's direction in the listener's space and its final gain, so OpenAL only pans and mixes.
//
// OpenDefault opens the system's output (a sound card, or nothing on a machine without one; ALSOFT_DRIVERS=null
// gives a silent device that still runs its clock). OpenLoopback renders into memory on demand, which is how the
// tests hear what the device would play. All calls come from the main thread.
#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioDevice.h"

namespace engine {

class OpenALDevice final : public AudioDevice {
public:
    // Null with the reason in `why` when there is no device or no context can be made.
    static std::unique_ptr<OpenALDevice> OpenDefault(std::string* why = nullptr);
    // A stereo float device at `frequency` that mixes only when RenderSamples asks; null with the reason in
    // `why` when OpenAL Soft lacks the loopback extension or the format.
    static std::unique_ptr<OpenALDevice> OpenLoopback(int frequency, std::string* why = nullptr);
    ~OpenALDevice() override;
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

    std::string_view Name() const override { return deviceName; }
    bool ProducesSound() const override { return true; }
    bool isLoopback() const { return renderSamples != nullptr; }
    int outputFrequency() const { return outputRate; }
    // Loopback devices only: mixes the next out.size() / 2 stereo frames (left, right interleaved).
    void RenderSamples(std::span<float> out);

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
    void SetListenerGain(float gain) override;

private:
    using RenderFn = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
    struct Voice {
        ALuint source = 0;
        AudioClipPtr clip;
        bool hasBuffer = false;
    };
    struct Buffer {
        ALuint name = 0;
        std::weak_ptr<const AudioClip> clip;
        int users = 0;
    };

    OpenALDevice(ALCdevice* device, ALCcontext* context, std::string name, int rate, RenderFn render);
    static std::unique_ptr<OpenALDevice> Finish(ALCdevice* device, const ALCint* attributes, std::string name,
                                                RenderFn render, std::string* why);
    void Use() const;
    const Voice* Find(VoiceId voice) const;
    bool AttachBuffer(Voice& voice);
    void ReleaseBuffer(const AudioClip& clip);
    ALint FrameOf(const Voice& v, double seconds) const;

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    int outputRate = 0;
    RenderFn renderSamples = nullptr;
    bool floatBuffers = false;
    std::unordered_map<VoiceId, Voice> voices;
    std::unordered_map<uint64_t, Buffer> buffers;  // by clip id, kept while the clip lives
    VoiceId nextId = 1;
};

}  // namespace engine
