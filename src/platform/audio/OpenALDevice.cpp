/*
 * Drives OpenAL sources as voices and shares uploaded sample data between voices of the same clip.
 * Both open functions end in Finish, which makes the context and the object that owns it together
 * with the device. CreateVoice makes a source and attaches the clip's buffer, uploading it if
 * needed; the playback calls then work on that source and read its state back from OpenAL instead
 * of keeping a copy. AL calls act on the current context, so methods select their own first,
 * through Use or through State, which calls it.
 */
#include "platform/audio/OpenALDevice.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

std::unique_ptr<OpenALDevice> OpenALDevice::OpenDefault(std::string* why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (why) *why = "no audio output device could be opened";
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return Finish(device, nullptr, name ? name : "OpenAL", nullptr, why);
}

std::unique_ptr<OpenALDevice> OpenALDevice::OpenLoopback(int frequency, std::string* why) {
    auto fail = [&](const char* reason) -> std::unique_ptr<OpenALDevice> {
        if (why) *why = reason;
        return nullptr;
    };
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("ALC_SOFT_loopback is not available");
    // Looked up at run time, so a library without the extension is reported rather than failing to link.
    auto lookup = [](const char* name) { return alcGetProcAddress(nullptr, name); };
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(lookup("alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(lookup("alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(lookup("alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return fail("the loopback functions are missing");
    ALCdevice* device = open(nullptr);
    if (!device) return fail("the loopback device could not be opened");
    if (!supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        // Nothing owns the device until Finish takes it, so this exit has to close it by hand.
        alcCloseDevice(device);
        return fail("the loopback device cannot render stereo float at that rate");
    }
    // Pairs of attribute and value; the single 0 ends the list.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, frequency, 0};
    return Finish(device, attributes, "loopback", render, why);
}

// Takes over the device: it is closed here if no context can be made, and by the returned object's
// destructor otherwise. A null attribute list leaves the format to OpenAL.
std::unique_ptr<OpenALDevice> OpenALDevice::Finish(ALCdevice* device, const ALCint* attributes, std::string name,
                                                   RenderFn render, std::string* why) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        if (why) *why = "no audio context could be made on " + name;
        return nullptr;
    }
    // Asks for the rate in use, as the context may not run at the one requested.
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    auto out = std::unique_ptr<OpenALDevice>(new OpenALDevice(device, context, std::move(name), rate, render));
    // The context must be current before the AL calls below, which set its state and query its
    // extensions.
    out->Use();
    // Distance and direction are worked out by the audio system; OpenAL keeps a fixed listener and only pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    out->floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
    // Clears any error left by the setup, so later checks do not report it.
    alGetError();
    return out;
}

OpenALDevice::OpenALDevice(ALCdevice* device, ALCcontext* context, std::string name, int rate, RenderFn render)
    : device(device), context(context), deviceName(std::move(name)), outputRate(rate), renderSamples(render) {}

// Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
// The context is released if current and destroyed before its device is closed.
OpenALDevice::~OpenALDevice() {
    Use();
    for (auto& [id, v] : voices) alDeleteSources(1, &v.source);
    for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.name);
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

void OpenALDevice::Use() const {
    // Tests may hold several devices; the current context is process-wide.
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

void OpenALDevice::RenderSamples(std::span<float> out) {
    if (!renderSamples) return;
    Use();
    // OpenAL counts in stereo frames of two floats: a span of 1024 floats asks for 512 frames.
    renderSamples(device, out.data(), ALCsizei(out.size() / 2));
}

const OpenALDevice::Voice* OpenALDevice::Find(VoiceId voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? nullptr : &it->second;
}

// Gives the voice's source the buffer for its clip, uploading the samples if no entry holds them
// yet. Returns false for an empty clip or a failed upload; the voice then exists but Play ignores
// it.
bool OpenALDevice::AttachBuffer(Voice& voice) {
    const AudioClip& clip = *voice.clip;
    if (clip.samples() == 0) return false;
    Buffer& b = buffers[clip.id()];
    // The lookup above inserts an entry when there is none, and name 0 marks it as not yet
    // uploaded.
    if (b.name == 0) {
        alGenBuffers(1, &b.name);
        const bool stereo = clip.channels() == 2;
        const auto rate = ALsizei(clip.frequency());
        if (clip.format() == SampleFormat::Float32 && floatBuffers) {
            const auto& data = clip.floatData();
            alBufferData(b.name, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                         ALsizei(data.size() * sizeof(float)), rate);
        } else if (clip.format() == SampleFormat::Float32) {
            // Without float buffers the samples are converted to 16 bits. Clamping first prevents
            // overflow: 1.5 becomes 32767 and -1.0 becomes -32767.
            std::vector<int16_t> pcm(clip.floatData().size());
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = int16_t(std::lround(std::clamp(clip.floatData()[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(b.name, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         ALsizei(pcm.size() * sizeof(int16_t)), rate);
        } else {
            const auto& data = clip.int16Data();
            alBufferData(b.name, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                         ALsizei(data.size() * sizeof(int16_t)), rate);
        }
        // A weak reference, so a cached buffer does not keep its clip alive.
        b.clip = voice.clip;
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b.name);
            // Dropping the entry lets a later voice try the upload again instead of finding a dead
            // name. The reference b is invalid from here on.
            buffers.erase(clip.id());
            return false;
        }
    }
    alSourcei(voice.source, AL_BUFFER, ALint(b.name));
    b.users++;
    return true;
}

// Only lowers the count; DestroyVoice decides whether the buffer itself goes.
void OpenALDevice::ReleaseBuffer(const AudioClip& clip) {
    if (auto it = buffers.find(clip.id()); it != buffers.end()) it->second.users--;
}

VoiceId OpenALDevice::CreateVoice(AudioClipPtr clip) {
    if (!clip) return 0;
    Use();
    // Discards an older error, so the check below speaks for alGenSources alone.
    alGetError();
    Voice v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Position is read relative to the listener and distance has no effect on gain, which leaves
    // position to set the panning.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    v.clip = std::move(clip);
    v.hasBuffer = AttachBuffer(v);
    VoiceId id = nextId++;
    voices.emplace(id, std::move(v));
    return id;
}

void OpenALDevice::DestroyVoice(VoiceId voice) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    Use();
    // Deleting the source detaches its buffer, which the sweep below may then delete.
    alDeleteSources(1, &it->second.source);
    if (it->second.hasBuffer) ReleaseBuffer(*it->second.clip);
    // The voice holds a strong reference to its clip, so it must be erased before the sweep can
    // see the clip as expired.
    voices.erase(it);
    // Buffers of clips nobody holds any more go with their last voice.
    std::erase_if(buffers, [](auto& entry) {
        const Buffer& b = entry.second;
        // An unused buffer stays while its clip lives, so playing that clip again needs no new
        // upload.
        if (b.users > 0 || !b.clip.expired()) return false;
        alDeleteBuffers(1, &b.name);
        return true;
    });
}

void OpenALDevice::SetParams(VoiceId voice, const VoiceParams& params) {
    const Voice* v = Find(voice);
    if (!v) return;
    Use();
    alSourcef(v->source, AL_GAIN, std::clamp(params.gain, 0.0f, 1.0f));
    alSourcef(v->source, AL_PITCH, std::max(0.0f, params.pitch));
    alSourcei(v->source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -z; our forward is +z.
    Vector3 d = params.direction.sqrMagnitude() > 1e-12f ? params.direction.normalized() : Vector3::zero();
    // A direction too short to normalise puts the source on the listener, without a side. A voice
    // straight ahead at (0, 0, 1) goes to (0, 0, -1).
    alSource3f(v->source, AL_POSITION, d.x, d.y, -d.z);
}

// Converts seconds to a frame within the clip, with NaN and infinity as 0. At 44100 Hz a
// two-second clip has 88200 frames, so a request for 5 s gives 88199.
ALint OpenALDevice::FrameOf(const Voice& v, double seconds) const {
    double frames = std::isfinite(seconds) ? seconds * v.clip->frequency() : 0.0;
    return ALint(std::clamp(frames, 0.0, double(std::max(0, v.clip->samples() - 1))));
}

void OpenALDevice::Play(VoiceId voice, double offsetSeconds) {
    const Voice* v = Find(voice);
    if (!v || !v->hasBuffer) return;
    Use();
    // Stopping first makes Play restart a voice that is already playing or paused.
    alSourceStop(v->source);
    // Set on a stopped source, the offset applies when it starts.
    alSourcei(v->source, AL_SAMPLE_OFFSET, FrameOf(*v, offsetSeconds));
    alSourcePlay(v->source);
}

void OpenALDevice::Pause(VoiceId voice) {
    // State has already made the context current by the time the source is paused; Resume and Seek
    // rely on the same order.
    if (const Voice* v = Find(voice); v && State(voice) == VoiceState::Playing) alSourcePause(v->source);
}

void OpenALDevice::Resume(VoiceId voice) {
    if (const Voice* v = Find(voice); v && State(voice) == VoiceState::Paused) alSourcePlay(v->source);
}

void OpenALDevice::Stop(VoiceId voice) {
    if (const Voice* v = Find(voice)) {
        Use();
        // Rewinding leaves the source in OpenAL's initial state at offset 0, which State reports
        // as Stopped.
        alSourceRewind(v->source);
    }
}

void OpenALDevice::Seek(VoiceId voice, double seconds) {
    // A stopped voice is left alone; its starting point comes from the offset given to Play.
    if (const Voice* v = Find(voice); v && State(voice) != VoiceState::Stopped)
        alSourcei(v->source, AL_SAMPLE_OFFSET, FrameOf(*v, seconds));
}

VoiceState OpenALDevice::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return VoiceState::Stopped;
    Use();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? VoiceState::Playing : state == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
}

double OpenALDevice::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || State(voice) == VoiceState::Stopped) return 0.0;
    ALint frame = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &frame);
    return double(frame) / v->clip->frequency();
}

void OpenALDevice::SetListenerGain(float gain) {
    Use();
    // Negative gain is raised to 0, but values above 1 pass through and amplify.
    alListenerf(AL_GAIN, std::max(0.0f, gain));
}

}  // namespace engine
