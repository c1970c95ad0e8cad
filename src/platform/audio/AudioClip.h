#pragma once
// Sound data: mono or stereo frames of 16-bit or float samples at a sample rate. Clips are immutable once made,
// so a backend may upload one once and share it between every voice that plays it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class SampleFormat { Int16, Float32 };

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // Samples are interleaved (left, right for stereo). Each returns null and logs an error when the rate is not
    // positive, the channel count is not 1 or 2, or the data does not split into whole frames.
    static AudioClipPtr FromFloat(std::string name, int frequency, int channels, std::vector<float> samples);
    static AudioClipPtr FromInt16(std::string name, int frequency, int channels, std::vector<int16_t> samples);
    // Float samples stored as 16-bit, clamped to [-1, 1] and rounded.
    static AudioClipPtr Quantized(std::string name, int frequency, int channels, std::span<const float> samples);

    const std::string& name() const { return clipName; }
    int frequency() const { return rate; }
    int channels() const { return channelCount; }
    // Frames: one sample per channel.
    int samples() const { return frameCount; }
    float length() const { return rate > 0 ? float(double(frameCount) / rate) : 0.0f; }
    double lengthPrecise() const { return rate > 0 ? double(frameCount) / rate : 0.0; }
    SampleFormat format() const { return sampleFormat; }
    // Unique for the life of the process, so caches never mistake a new clip for a freed one.
    uint64_t id() const { return clipId; }

    // One sample in [-1, 1], whatever the storage.
    float Sample(int frame, int channel = 0) const;
    // Interleaved samples from `offsetFrames` into `out`, as many as fit; returns the frames copied.
    int GetData(std::span<float> out, int offsetFrames) const;

    const std::vector<int16_t>& int16Data() const { return pcm16; }
    const std::vector<float>& floatData() const { return pcmFloat; }

private:
    AudioClip() = default;
    static bool Valid(const std::string& name, int frequency, int channels, std::size_t count);
    // A checked clip with everything but the samples filled in, or null.
    static std::shared_ptr<AudioClip> Make(std::string name, int frequency, int channels, std::size_t count,
                                           SampleFormat format);

    std::string clipName;
    int rate = 0;
    int channelCount = 1;
    int frameCount = 0;
    SampleFormat sampleFormat = SampleFormat::Int16;
    uint64_t clipId = 0;
    std::vector<int16_t> pcm16;
    std::vector<float> pcmFloat;
};

}  // namespace engine
