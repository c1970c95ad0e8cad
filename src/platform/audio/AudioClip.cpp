/*
 * Builds sound clips from float or 16-bit samples and reads them back as floats. The factories go
 * through Make, which validates the format and assigns an id before the sample vector is moved in;
 * Quantized converts to 16-bit first and then takes the same route. Only the vector matching the
 * clip's format is filled, so readers must choose by format.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {
namespace {

uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace

bool AudioClip::Valid(const std::string& name, int frequency, int channels, std::size_t count) {
    const char* problem = nullptr;
    // The channel count is tested before the divisions below, so 0 channels ends the chain instead
    // of dividing by zero.
    if (frequency <= 0) problem = "a sample rate above 0";
    else if (channels != 1 && channels != 2) problem = "1 or 2 channels";
    else if (count % std::size_t(channels) != 0) problem = "whole frames of samples";
    else if (count / std::size_t(channels) > std::size_t(INT32_MAX)) problem = "fewer samples";
    if (!problem) return true;
    Debug::LogError("Audio clip '" + name + "' needs " + problem);
    return false;
}

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, int frequency, int channels, std::size_t count,
                                           SampleFormat format) {
    if (!Valid(name, frequency, channels, count)) return nullptr;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->clipName = std::move(name);
    clip->rate = frequency;
    clip->channelCount = channels;
    // The narrowing to int fits because Valid limits the frames to INT32_MAX; 10 stereo samples
    // give 5 frames.
    clip->frameCount = int(count / std::size_t(channels));
    clip->sampleFormat = format;
    clip->clipId = NextClipId();
    return clip;
}

AudioClipPtr AudioClip::FromFloat(std::string name, int frequency, int channels, std::vector<float> samples) {
    auto clip = Make(std::move(name), frequency, channels, samples.size(), SampleFormat::Float32);
    if (clip) clip->pcmFloat = std::move(samples);
    return clip;
}

AudioClipPtr AudioClip::FromInt16(std::string name, int frequency, int channels, std::vector<int16_t> samples) {
    auto clip = Make(std::move(name), frequency, channels, samples.size(), SampleFormat::Int16);
    if (clip) clip->pcm16 = std::move(samples);
    return clip;
}

AudioClipPtr AudioClip::Quantized(std::string name, int frequency, int channels, std::span<const float> samples) {
    std::vector<int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinities become silence, since lround has no usable result for them. 0.5
        // scales to 16383.5 and is stored as 16384.
        float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = int16_t(std::lround(s * 32767.0f));
    }
    return FromInt16(std::move(name), frequency, channels, std::move(pcm));
}

float AudioClip::Sample(int frame, int channel) const {
    if (frame < 0 || frame >= frameCount || channel < 0 || channel >= channelCount) return 0.0f;
    std::size_t i = std::size_t(frame) * std::size_t(channelCount) + std::size_t(channel);
    // Dividing by 32767 makes the lowest 16-bit value, -32768, fall just below -1, so the max
    // brings it back into range.
    return sampleFormat == SampleFormat::Float32 ? pcmFloat[i] : std::max(-1.0f, float(pcm16[i]) / 32767.0f);
}

int AudioClip::GetData(std::span<float> out, int offsetFrames) const {
    if (offsetFrames < 0 || offsetFrames >= frameCount) return 0;
    // Only whole frames are copied: a 5-float buffer takes 2 stereo frames and its last float is
    // left untouched.
    int frames = std::min(int(out.size() / std::size_t(channelCount)), frameCount - offsetFrames);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channelCount; ++c)
            out[std::size_t(f) * std::size_t(channelCount) + std::size_t(c)] = Sample(offsetFrames + f, c);
    return frames;
}

}  // namespace engine
